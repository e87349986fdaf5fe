// A totem, which lights up and clears the fog around it.
#pragma once

#include "game/level/LevelObject.h"

namespace ruvo {

class LevelTotem : public LevelObject {
public:
    explicit LevelTotem(uint32_t cell = 0);

    bool lit = false;
};

} // namespace ruvo
