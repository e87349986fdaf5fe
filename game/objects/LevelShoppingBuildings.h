// The buildings at which the player trades resources: market and temple.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelMarket : public LevelBuilding {
public:
    explicit LevelMarket(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

class LevelTemple : public LevelBuilding {
public:
    explicit LevelTemple(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
