// The handle value that stands for "no handle" of files, threads and searches.
#pragma once

#include "platform/system/SystemTypes.h"

#include <cstdint>

namespace platform {

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

} // namespace platform
