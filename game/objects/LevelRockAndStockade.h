// The obstacles that the player breaks rather than builds.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelRock : public LevelBuilding {
public:
    explicit LevelRock(uint32_t cell = 0);
    // Every bit gets the building's default record, and since the mask below is empty no order can
    // ever be offered for this rock.
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

class LevelStockade : public LevelBuilding {
public:
    explicit LevelStockade(uint32_t cell = 0);
    // Like LevelRock: the default record answers any bit, and the empty mask leaves the stockade
    // with no orders.
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
