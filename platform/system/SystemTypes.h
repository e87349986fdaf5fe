// The plain value and handle shapes shared by the system calls. They match
// the window layer's own aliases, so both headers may meet in one file.
#pragma once

#include <cstdint>

namespace platform {

using BOOL = int;
using DWORD = uint32_t;
using LONG = int32_t;
using HANDLE = void*;

} // namespace platform
