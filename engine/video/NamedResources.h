// The registry of resources kept by name: 16 chains of named entries.
#pragma once

#include <cstdint>

namespace velmara {

// The bucket of a name among 16: the low 4 bits of its CRC-32.
unsigned hashName16(const char* text);

} // namespace velmara

namespace velmara::video {

// One entry; the key and the value are its user's, never freed here.
struct NamedResource {
    const char* key;
    void* value;
    NamedResource* next;
    NamedResource* previous;
};

constexpr unsigned kNamedResourceBuckets = 16;

extern NamedResource* g_namedResources[kNamedResourceBuckets];

// The first entry of that name in its chain; null when there is none.
NamedResource* findNamedResource(const char* name);
// Head of an empty chain, else appended at the chain's end. The registry
// takes over the entry (allocated with new).
void registerNamedResource(NamedResource* entry);
// Unlinks and frees the first entry of that name, not its value.
void removeNamedResource(const char* name);
// Frees every entry and empties every chain.
void clearNamedResources();

} // namespace velmara::video
