// The dwelling of the level's general workers. Its tooltip counts the
// workers it houses: grade + 1.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelHut : public LevelBuilding {
public:
    explicit LevelHut(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }

    // The grade that the running build, repair, upgrade or tear-down leads to.
    uint32_t targetGrade = 0;
};

} // namespace ruvo
