// The scalar and handle shapes of the system calls (files, threads, locks).
// The aliases match those of the window layer, so both may be included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using BOOL = int;
using DWORD = uint32_t;
using LONG = int32_t;
using HRESULT = int32_t;
using HANDLE = void*;
using HMODULE = void*;
using HWND_ANY = void*;  // a window handle where only null is ever passed

// The handle value that stands for "no handle" of files, threads and searches.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Base of everything a HANDLE of this layer points to; CloseHandle deletes it.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Releases a file, thread or other kernel handle. Fails for null and
// INVALID_HANDLE_VALUE with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle);

} // namespace platform
