// A chained hash table keyed by text: the file index of every provider and
// the game's table of localised texts.
#pragma once

#include "engine/core/String.h"

namespace velmara {

// 1024 buckets chosen by hashName. Nodes are made by the inserting code and
// freed by clear; keys and values are never the table's.
class NameTable {
public:
    static constexpr unsigned kBucketCount = 1024;

    struct Node {
        const char* key;  // belongs to the value or to the table's owner
        void* value;
        Node* next;
        Node* previous;
    };

    // The value of a node in a table of localised texts.
    struct TextRecord {
        String key;
        String text;
    };

    NameTable();
    ~NameTable();

    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The first node of the key's bucket with exactly this key, or null.
    Node* find(const char* key) const;

    // Links the node at the end of its bucket's chain. A node whose key is
    // already in the chain is not linked: the result is false and the node
    // stays the caller's to free.
    bool insert(Node* node);

    // Unlinks and frees every node; keys and values are left alone.
    void clear();

    Node* head(unsigned bucket) const { return bucket < kBucketCount ? m_heads[bucket] : nullptr; }

    // Tables of localised texts (values are TextRecords).
    String getValue(const char* key) const;
    void clearTextRecords();
    void destroyTextTable();

    String& fallbackText() { return m_fallbackText; }
    String& secondText() { return m_secondText; }

private:
    Node* m_heads[kBucketCount];
    String m_fallbackText;
    String m_secondText;
};

} // namespace velmara
