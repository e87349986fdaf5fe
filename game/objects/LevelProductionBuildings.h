// The buildings that produce on their own: quarry, grove and arable field.
// Each yields one cycle's amounts, which the "tooltip_produces" text shows.
#pragma once

#include "game/app/ActionDesc.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelProductionBuilding : public LevelBuilding {
public:
    LevelProductionBuilding(uint32_t cell, uint32_t grade, bool ruined);

    // The amounts of one production cycle, rock first.
    const uint32_t* getYield() const { return yield; }

    uint32_t yield[kResourceCount] = {};
};

class LevelQuarry : public LevelProductionBuilding {
public:
    explicit LevelQuarry(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

class LevelGrove : public LevelProductionBuilding {
public:
    explicit LevelGrove(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

class LevelArable : public LevelProductionBuilding {
public:
    explicit LevelArable(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
