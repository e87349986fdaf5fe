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
    // The reader of its level-file element; the element factory places it.
    static LevelTotem* create(const pugi::xml_node& element);

    bool lit = false;
};

} // namespace ruvo
