// The statue tower, raised on a building site, which strikes the ghosts
// that come near the town.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelRuvo : public LevelBuilding {
public:
    // Not yet built, 2 x 2 cells.
    explicit LevelRuvo(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
