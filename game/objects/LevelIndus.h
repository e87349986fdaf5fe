// A trader on the map, whom a worker has to talk with; it stays visible
// above the fog.
#pragma once

#include "game/objects/LevelExchanger.h"

namespace ruvo {

class LevelIndus : public LevelExchanger {
public:
    explicit LevelIndus(uint32_t cell = 0);
};

} // namespace ruvo
