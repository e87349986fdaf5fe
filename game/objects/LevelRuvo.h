// The statue tower, raised on a building site, which strikes the ghosts
// that come near the town.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelGhost;

class LevelRuvo : public LevelBuilding {
public:
    // Not yet built, 2 x 2 cells.
    explicit LevelRuvo(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }

    // The ghost being struck, in the level's ghost list; null for none.
    LevelGhost* target = nullptr;
};

} // namespace ruvo
