// Chained buckets of named values.
#include "engine/core/NameTable.h"

#include "engine/core/Crc.h"

#include <cstring>

namespace velmara {

NameTable::NameTable()
{
    // Every bucket starts empty.
    for (Node*& head : m_heads)
        head = nullptr;
}

NameTable::~NameTable()
{
    clear();
}

NameTable::Node* NameTable::find(const char* key) const
{
    if (!key)
        return nullptr;
    // Only the bucket chosen by hashName is searched, comparing whole keys.
    for (Node* node = m_heads[hashName(key)]; node; node = node->next) {
        if (std::strcmp(node->key, key) == 0)
            return node;
    }
    return nullptr;
}

bool NameTable::insert(Node* node)
{
    if (!node || !node->key)
        return false;
    // link walks the pointers to the chain's trailing null, so appending needs no special case for
    // an empty bucket. The duplicate check rides on the same walk.
    Node** link = &m_heads[hashName(node->key)];
    Node* last = nullptr;
    for (; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->key, node->key) == 0)
            return false;
        last = *link;
    }
    node->next = nullptr;
    // previous links let clearTextRecords walk a chain backwards; a head's previous is null.
    node->previous = last;
    *link = node;
    return true;
}

void NameTable::clear()
{
    for (Node*& head : m_heads) {
        while (head) {
            Node* node = head;
            head = node->next;
            if (head)
                head->previous = nullptr;
            delete node;
        }
    }
}

String NameTable::getValue(const char* key) const
{
    const Node* node = find(key);
    // A missing key or a node without a value gives the fallback text.
    if (!node || !node->value)
        return m_fallbackText;
    return static_cast<const TextRecord*>(node->value)->text;
}

void NameTable::clearTextRecords()
{
    for (Node* head : m_heads) {
        // Values are deleted from the tail back to the head, then clear frees the nodes. clear
        // never reads keys, so keys held by the deleted records do no harm there.
        Node* last = head;
        while (last && last->next)
            last = last->next;
        for (Node* node = last; node; node = node->previous) {
            delete static_cast<TextRecord*>(node->value);
            node->value = nullptr;
        }
    }
    clear();
}

void NameTable::destroyTextTable()
{
    // clearTextRecords already empties every bucket, so the final clear finds nothing left.
    clearTextRecords();
    m_fallbackText.clear();
    m_secondText.clear();
    clear();
}

} // namespace velmara
