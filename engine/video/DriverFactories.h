// The factories of the device drivers that the driver choice tries in turn.
#pragma once

#include "engine/video/IDriver.h"

namespace velmara::video {

// Each returns a new driver, or null when the driver cannot be made at all
// (not built for this system, or out of memory). A driver that was made but
// could not reach its device reports that through getErrorText.
IDriver* createDriverD3D9ExWin32();
IDriver* createDriverD3D9Win32();
IDriver* createDriverOpenGL10Win32(const DriverConfig& config);
IDriver* createDriverD3D8Win32();

} // namespace velmara::video
