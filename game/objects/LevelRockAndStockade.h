// The obstacles that the player breaks rather than builds.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelRock : public LevelBuilding {
public:
    explicit LevelRock(uint32_t cell = 0);
};

class LevelStockade : public LevelBuilding {
public:
    explicit LevelStockade(uint32_t cell = 0);
};

} // namespace ruvo
