// The named-resource registry behind the font cache.
#include "engine/video/NamedResources.h"

#include "engine/core/Crc.h"

#include <cstring>

namespace velmara {

unsigned hashName16(const char* text)
{
    return crc32(text ? std::strlen(text) : 0, text) & 15u;
}

} // namespace velmara

namespace velmara::video {

NamedResource* g_namedResources[kNamedResourceBuckets] = {};

NamedResource* findNamedResource(const char* name)
{
    if (!name)
        return nullptr;
    // Only the name's own bucket is walked, head to tail, so with duplicate names the earliest
    // registered entry is found.
    for (NamedResource* entry = g_namedResources[hashName16(name)]; entry; entry = entry->next) {
        if (std::strcmp(entry->key, name) == 0)
            return entry;
    }
    return nullptr;
}

void registerNamedResource(NamedResource* entry)
{
    if (!entry || !entry->key)
        return;
    // A reference to the bucket slot, so setting head stores into the array itself.
    NamedResource*& head = g_namedResources[hashName16(entry->key)];
    entry->next = nullptr;
    entry->previous = nullptr;
    if (!head) {
        head = entry;
        return;
    }
    // Walking to the tail keeps registration order, which is why lookups and removal reach the
    // oldest duplicate first.
    NamedResource* last = head;
    while (last->next)
        last = last->next;
    last->next = entry;
    entry->previous = last;
}

void removeNamedResource(const char* name)
{
    NamedResource* entry = findNamedResource(name);
    if (!entry)
        return;
    // An entry without a previous link is its chain's head, so the bucket itself must skip to the
    // next entry.
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        g_namedResources[hashName16(name)] = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    delete entry;
}

void clearNamedResources()
{
    // Each head is taken by reference, so every bucket is left null once its chain is freed.
    for (NamedResource*& head : g_namedResources) {
        while (head) {
            NamedResource* next = head->next;
            delete head;
            head = next;
        }
    }
}

} // namespace velmara::video
