// Beams lying on the map: one squared beam or a stack of three tied
// beams, along the columns (horizontal) or along the rows.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelBeam : public LevelDecoration {
public:
    // Kind 0 "beam01", 1 "beam02"; two cells along the way it lies.
    LevelBeam(bool horizontal, uint32_t kind);
    // Adds "type" and "horizontal".
    bool save(pugi::xml_node& node) const override;
    // The kind's body and shadow, the vertical ones one further.
    void refreshSprites() override;

    bool horizontal;
    uint32_t kind;
};

} // namespace ruvo
