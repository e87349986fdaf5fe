// The libraries the layer provides by name, with their entry points, as
// LoadLibraryA and GetProcAddress hand them out. Each platform module that
// stands in for a system library registers its name and entry points here;
// a name that no module registered cannot be loaded.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

using HMODULE = void*;

// An entry point handed out by GetProcAddress; callers cast it to its real type.
using FARPROC = void (*)();

// One entry point of a provided library.
struct LibraryExport {
    const char* name;   // compared exactly, as entry-point names are
    FARPROC address;
};

// Adds entry points to the library of that name, creating it on first use;
// several modules may add to one library. Names compare without regard to
// case, and a name without an extension means "<name>.dll". The names and
// the array must stay valid for the program's life. False when the registry
// is full or the name is empty or too long.
bool registerLibrary(const char* name, const LibraryExport* exports, unsigned count);

// Registers a library when the program starts, from a static object in the
// module that provides it.
struct LibraryRegistration {
    LibraryRegistration(const char* name, const LibraryExport* exports, unsigned count)
    {
        registerLibrary(name, exports, count);
    }
};

// A handle to the provided library, counted once per call; null with
// ERROR_MOD_NOT_FOUND when no module provides it (or a test has hidden it).
HMODULE LoadLibraryA(const char* name);

// The entry point, or null: ERROR_PROC_NOT_FOUND when the library lacks it
// (or a test has hidden it), ERROR_INVALID_HANDLE for a module that is not
// loaded. Entry points by ordinal are not provided.
FARPROC GetProcAddress(HMODULE module, const char* procName);

// Drops one load of the library; FALSE for a module that is not loaded.
BOOL FreeLibrary(HMODULE module);

// Test controls, so that every fallback of a caller can be forced: a hidden
// library cannot be loaded and a hidden entry point is not found, until the
// hidden ones are restored. Handles already given out stay valid. A name can
// be hidden before it is registered.
bool hideLibrary(const char* name);
bool hideEntryPoint(const char* libraryName, const char* procName);
void restoreHiddenLibraries();

// How many loads of the library are not yet freed.
unsigned libraryLoadCount(const char* name);

} // namespace platform
