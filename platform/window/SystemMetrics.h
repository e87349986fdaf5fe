// System measurements the engine asks for.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

constexpr int SM_DIGITIZER = 94;
constexpr int SM_MAXIMUMTOUCHES = 95;

// SM_DIGITIZER flags.
constexpr int NID_MULTI_INPUT = 0x40;
constexpr int NID_READY = 0x80;

// SM_DIGITIZER: NID_READY | NID_MULTI_INPUT while SDL knows a touch device;
// SM_MAXIMUMTOUCHES: the number of contacts the layer tracks. Other
// measurements are not provided and read as 0.
int GetSystemMetrics(int index);

} // namespace platform
