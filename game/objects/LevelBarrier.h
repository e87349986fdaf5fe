// The barrier that a level places across a way until the player repairs it.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelBarrier : public LevelBuilding {
public:
    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelBarrier(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
