// A dinosaur skeleton half sunk in the sand, over its dug ground.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelDinoSceleton : public LevelDecoration {
public:
    LevelDinoSceleton();
    // Adds "type".
    bool save(pugi::xml_node& node) const override;
};

} // namespace ruvo
