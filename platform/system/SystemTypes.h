// The handle and integer shapes of the system calls, kept as Win32-style
// callers expect them. The window layer declares the same aliases; repeating
// an alias of the same type is allowed, so either header may come first.
#pragma once

#include <cstdint>

namespace platform {

using BOOL = int;
using DWORD = uint32_t;
using HANDLE = void*;
using HMODULE = void*;

// An entry point handed out by GetProcAddress; callers cast it to its real type.
using FARPROC = void (*)();

} // namespace platform
