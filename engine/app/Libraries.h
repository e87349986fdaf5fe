// The table of system libraries loaded at run time, and the OS version query
// that opens it.
#pragma once

#include "engine/core/String.h"
#include "platform/system/Library.h"

#include <cstdint>
#include <map>

namespace velmara::app {

// The libraries loaded so far, by the name they were asked for. It exists
// from readOsVersion until freeLibraries, and is null outside that time.
extern std::map<String, platform::HMODULE>* g_libraries;

// The OS version as start-up read it.
struct OsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t servicePackMajor = 0;
    bool isServer = false;
};
extern OsVersion g_osVersion;

// Reads the OS version and creates the empty library table.
void readOsVersion();

// The entry point procName of the library, loading the library on first use;
// a library once loaded stays loaded until freeLibraries. Null when the
// library or the function is missing, and null outside the table's lifetime.
platform::FARPROC getProcAddress(const String& libraryName, const char* procName);

// Frees every library of the table, in the table's order, and deletes the
// table. Every address handed out is invalid afterwards.
void freeLibraries();

} // namespace velmara::app
