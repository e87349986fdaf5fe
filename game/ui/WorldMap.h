// The world map from which the levels are chosen.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class WorldMap : public InterfaceWindow {
public:
    void enter() { ++enterCount; }

    uint32_t enterCount = 0;
};

extern WorldMap* g_worldMap;

} // namespace ruvo
