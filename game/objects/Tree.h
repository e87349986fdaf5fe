// A tree or palm that workers chop for wood.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class Tree : public LevelObject {
public:
    explicit Tree(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The reader of its level-file element; the element factory places it.
    static Tree* create(const pugi::xml_node& element);

    bool chopped = false;
};

} // namespace ruvo
