// The world map from which the levels are chosen.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class WorldMap : public velmara::ui::Window {
public:
    void enter() { ++enterCount; }

    uint32_t enterCount = 0;
};

extern WorldMap* g_worldMap;

} // namespace ruvo
