// A totem, which lights up and clears the fog around it.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelTotem : public LevelObject {
public:
    explicit LevelTotem(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The reader of its level-file element; the element factory places it.
    static LevelTotem* create(const pugi::xml_node& element);

    // Lit once its action completed; the base's lit flag is set with it.
    bool active = false;
};

} // namespace ruvo
