// A tree or palm that workers chop for wood.
#pragma once

#include "game/level/LevelObject.h"

namespace ruvo {

class Tree : public LevelObject {
public:
    explicit Tree(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }

    bool chopped = false;
};

} // namespace ruvo
