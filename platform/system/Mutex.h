// Named mutexes as per-user tokens that exist exactly while their creator's
// handle is open and its process lives.
#pragma once

#include "platform/system/SystemTypes.h"

namespace platform {

constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// Creates the named mutex, or opens it when it exists already (then the last
// error is ERROR_ALREADY_EXISTS and the handle does not own it). A null name
// gives an unnamed mutex. Null on failure. Nothing ever waits on these
// mutexes, so initialOwner only documents the caller's intent.
HANDLE CreateMutexW(void* securityAttributes, BOOL initialOwner, const char16_t* name);

// A handle to the named mutex while its creator holds it; null with
// ERROR_FILE_NOT_FOUND when no live process holds one of that name.
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, const char16_t* name);

} // namespace platform
