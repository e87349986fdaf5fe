// The buildings that produce on their own: quarry, grove and arable field.
// Each yields one cycle's amounts, which the "tooltip_produces" text shows.
#pragma once

#include "game/app/ActionDesc.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelProductionBuilding : public LevelBuilding {
public:
    LevelProductionBuilding(uint32_t cell, uint32_t grade, bool ruined);

    // The amounts of one production cycle.
    ResourceSet getYield() const { return yield; }

    ResourceSet yield{};
};

class LevelQuarry : public LevelProductionBuilding {
public:
    explicit LevelQuarry(uint32_t cell = 0);
    bool isQuarry() const override { return true; }
};

class LevelGrove : public LevelProductionBuilding {
public:
    explicit LevelGrove(uint32_t cell = 0);
};

class LevelArable : public LevelProductionBuilding {
public:
    explicit LevelArable(uint32_t cell = 0);
};

} // namespace ruvo
