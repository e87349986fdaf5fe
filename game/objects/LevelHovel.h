// A tumbledown hovel thatched with palm leaves.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelHovel : public LevelDecoration {
public:
    LevelHovel();
    // Adds "type".
    bool save(pugi::xml_node& node) const override;
};

} // namespace ruvo
