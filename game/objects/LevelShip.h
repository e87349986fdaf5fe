// Ships and boats lying off the shore: a two-masted ship, a sailing boat,
// a dugout, and the boats in other colours.
#pragma once

#include "game/objects/LevelDecoration.h"

namespace ruvo {

class LevelShip : public LevelDecoration {
public:
    // Any sub type past 4 is the two-masted ship.
    explicit LevelShip(uint32_t subType);
    // Adds "type" and "sub_type".
    bool save(pugi::xml_node& node) const override;
    // The sub type's pictures, footprint and whether it takes its cells.
    void refreshSprites() override;

    uint32_t subType;
};

} // namespace ruvo
