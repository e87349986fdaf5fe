// The altar, at which sick workers are cured.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelAltar : public LevelBuilding {
public:
    explicit LevelAltar(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
