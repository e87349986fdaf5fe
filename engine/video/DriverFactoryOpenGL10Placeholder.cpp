// Stands in for the OpenGL 1.0 driver's factory until that driver is built:
// the driver choice then moves on to the next driver.
#include "engine/video/DriverFactories.h"

namespace velmara::video {

IDriver* createDriverOpenGL10Win32(const DriverConfig&) { return nullptr; }

} // namespace velmara::video
