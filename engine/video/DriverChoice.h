// The factories behind the driver choice, replaceable so that tests can
// drive every path of the choice.
#pragma once

#include "engine/video/IDriver.h"

namespace velmara::video {

// The factories in the order they are tried. A null entry counts as a
// factory that returns null.
struct DriverFactoryTable {
    IDriver* (*d3d9Ex)();
    IDriver* (*d3d9)();
    IDriver* (*openGL10)(const DriverConfig& config);
    IDriver* (*d3d8)();
    IDriver* (*stub)();
};

// The table of the real drivers.
const DriverFactoryTable& builtInDriverFactories();
// Used by every later createDriver; null goes back to the built-in table.
void setDriverFactories(const DriverFactoryTable* table);

} // namespace velmara::video
