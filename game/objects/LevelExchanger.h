// The base of the map objects that take resources and give a drop in
// return. For now an exchanger offers nothing; its price, reward, panel
// and file reader come with the exchangers themselves.
#pragma once

#include "game/level/LevelObject.h"

namespace ruvo {

class LevelExchanger : public LevelObject {
public:
    explicit LevelExchanger(uint32_t cell = 0);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
