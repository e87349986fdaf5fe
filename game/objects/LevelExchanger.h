// A map object that takes resources and gives a drop in return.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelExchanger : public LevelObject {
public:
    explicit LevelExchanger(uint32_t cell = 0);

    // The bandit, indus or chest that an "exchanger" element's "type"
    // names, at cell 0 (the element factory places it); null for any other
    // type.
    static LevelExchanger* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
