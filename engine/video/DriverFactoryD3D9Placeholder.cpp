// Stands in for the Direct3D 9 driver's factory until that driver is built:
// the driver choice then moves on to the next driver.
#include "engine/video/DriverFactories.h"

namespace velmara::video {

IDriver* createDriverD3D9Win32() { return nullptr; }

} // namespace velmara::video
