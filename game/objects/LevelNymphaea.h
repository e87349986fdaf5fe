// Water lilies floating flat on the water.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelNymphaea : public LevelDecoration {
public:
    // Eight groups of pads by the sub type.
    explicit LevelNymphaea(uint32_t subType);
    // Adds "type" and "sub_type".
    bool save(pugi::xml_node& node) const override;
    // The pads of the sub type on the ground; the body only gives the
    // object its bounds and is never seen.
    void refreshSprites() override;

    uint32_t subType;
};

} // namespace ruvo
