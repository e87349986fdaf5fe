/*
 * Checks the chained hash table that links caller-built nodes into the bucket chosen by hashName
 * and looks them up with find. The tests walk a bucket's next and previous links directly through
 * head. They confirm that clear and destroyTextTable unlink the nodes while leaving plain values
 * untouched. They also cover the text lookup that returns fallbackText for unknown keys.
 */
#include "engine/core/Crc.h"
#include "engine/core/NameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmara::hashName;
using velmara::NameTable;
using velmara::String;

// Builds a node with both links null. The table fills next and previous when it links the node,
// and a node the table refuses stays the caller's to delete.
NameTable::Node* makeNode(const char* key, void* value)
{
    return new NameTable::Node{key, value, nullptr, nullptr};
}

// Two different keys that fall into one bucket.
std::pair<std::string, std::string> collidingKeys()
{
    // Tries k1, k2, ... until one hashes to the same value as k0. The loop has no bound, so it
    // ends only when hashName yields such a match.
    std::string first = "k0";
    for (int i = 1;; ++i) {
        std::string other = "k";
        other += std::to_string(i);
        if (hashName(other.c_str()) == hashName(first.c_str()))
            return {first, other};
    }
}

TEST(NameTable, ADuplicateKeyIsNotLinkedAndTheFirstIsFound)
{
    NameTable table;
    int a = 1, b = 2;
    NameTable::Node* first = makeNode("same", &a);
    NameTable::Node* second = makeNode("same", &b);
    // A second insert of an equal key returns false, and the first node gains no link to it.
    EXPECT_TRUE(table.insert(first));
    EXPECT_FALSE(table.insert(second));
    EXPECT_EQ(table.find("same"), first);
    EXPECT_EQ(first->next, nullptr);
    delete second;  // refused nodes stay the caller's
    EXPECT_EQ(table.find("other"), nullptr);
    // A null key and a null node are both refused.
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_FALSE(table.insert(nullptr));
}

TEST(NameTable, ABucketKeepsInsertionOrderWithBackLinks)
{
    auto [k1, k2] = collidingKeys();
    std::string k3;
    // Finds a key from another prefix that shares k1's bucket, so the chain holds three nodes.
    for (int i = 0; k3.empty(); ++i) {
        std::string key = "m";
        key += std::to_string(i);
        if (hashName(key.c_str()) == hashName(k1.c_str()))
            k3 = key;
    }
    NameTable table;
    NameTable::Node* n1 = makeNode(k1.c_str(), nullptr);
    NameTable::Node* n2 = makeNode(k2.c_str(), nullptr);
    NameTable::Node* n3 = makeNode(k3.c_str(), nullptr);
    ASSERT_TRUE(table.insert(n1));
    ASSERT_TRUE(table.insert(n2));
    ASSERT_TRUE(table.insert(n3));
    // hashName's result is used directly as the bucket index, so equal hashes put nodes on one
    // chain.
    unsigned bucket = hashName(k1.c_str());
    // Nodes are appended at the tail: the first inserted stays at the head, each later one links
    // after it, and the head's previous stays null.
    EXPECT_EQ(table.head(bucket), n1);
    EXPECT_EQ(n1->next, n2);
    EXPECT_EQ(n2->next, n3);
    EXPECT_EQ(n3->previous, n2);
    EXPECT_EQ(n2->previous, n1);
    EXPECT_EQ(n1->previous, nullptr);
    EXPECT_EQ(table.find(k3.c_str()), n3);
    // An index equal to kBucketCount is out of range and reads as null.
    EXPECT_EQ(table.head(NameTable::kBucketCount), nullptr);

    table.clear();
    EXPECT_EQ(table.head(bucket), nullptr);
    EXPECT_EQ(table.find(k1.c_str()), nullptr);
}

TEST(NameTable, ClearFreesNodesButNotKeysOrValues)
{
    NameTable table;
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back("file" + std::to_string(i));
    int value = 7;
    for (const std::string& key : keys)
        ASSERT_TRUE(table.insert(makeNode(key.c_str(), &value)));
    for (const std::string& key : keys)
        ASSERT_NE(table.find(key.c_str()), nullptr);
    table.clear();
    // The int the nodes pointed at keeps its value, so clear does not touch values.
    EXPECT_EQ(value, 7);
    for (const std::string& key : keys)
        EXPECT_EQ(table.find(key.c_str()), nullptr);
    // The table is usable again (and its destructor frees what is left).
    EXPECT_TRUE(table.insert(makeNode(keys[0].c_str(), &value)));
}

TEST(NameTable, TextRecordsGiveTheirTextOrTheFallback)
{
    NameTable table;
    // fallbackText and secondText return references, so plain assignment sets them.
    table.fallbackText() = "< NOT LOCALIZED >";
    table.secondText() = ",";
    for (const char* key : {"play", "quit", "numbers_magnitude_separator"}) {
        // Each record holds its key and text as String, and the node's key points into the
        // record's own key.
        auto* record = new NameTable::TextRecord{String(key), String((std::string("text of ") + key).c_str())};
        ASSERT_TRUE(table.insert(makeNode(record->key.c_str(), record)));
    }
    // getValue gives the record's text for a known key and fallbackText for an unknown one.
    EXPECT_EQ(table.getValue("play"), "text of play");
    EXPECT_EQ(table.getValue("missing"), "< NOT LOCALIZED >");
    // destroyTextTable removes the records as well as the nodes and empties both texts. Afterwards
    // getValue gives an empty text even for a former key, because the fallback is empty too.
    table.destroyTextTable();  // leak detection checks the records went
    EXPECT_EQ(table.find("play"), nullptr);
    EXPECT_TRUE(table.fallbackText().empty());
    EXPECT_TRUE(table.secondText().empty());
    EXPECT_EQ(table.getValue("play"), "");
}

} // namespace
