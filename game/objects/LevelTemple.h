// The temple, the shopping building at which workers pray for mana.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelTemple : public LevelBuilding {
public:
    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelTemple(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
