// The first statue, a quest building that the player repairs.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelStatue : public LevelBuilding {
public:
    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelStatue(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
