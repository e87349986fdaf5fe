// Ships.
#include "game/objects/LevelShip.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// A sub type's 2D footprint, the animation indices shown on the shadow and body sprites, and the
// flag copied into visible.
struct ShipLook {
    Footprint footprint;
    uint32_t shadow;
    uint32_t body;
    // A boat small enough to lie by the shore without taking its cell.
    bool occupies;
};

// Indexed by sub type: entries 3 and 4 reuse the footprint and shadow of entries 1 and 2 with
// other bodies.
constexpr ShipLook kShips[] = {
    {{2, 3}, 0, 0, true}, {{2, 2}, 1, 1, true}, {{1, 1}, 2, 2, false}, {{2, 2}, 1, 12, true}, {{1, 1}, 2, 13, false},
};
constexpr uint32_t kShipCount = sizeof(kShips) / sizeof(kShips[0]);

} // namespace

LevelShip::LevelShip(uint32_t subType_) : subType(subType_)
{
    // The look, footprint included, is set before the ship is moved to cell 0.
    refreshSprites();
    moveToCell(0);
}

bool LevelShip::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "ship");
    if (node.type() == pugi::node_element)
        appendSigned(node, "sub_type", int32_t(subType));
    return saved;
}

void LevelShip::refreshSprites()
{
    // Sub types of 5 and above fall back to entry 0, so a sub type of 7 shows the 2 x 3 ship.
    const ShipLook& look = kShips[subType < kShipCount ? subType : 0];
    footprint = look.footprint;
    // The occupies flag goes straight to visible, so the 1 x 1 entries 2 and 4 leave it false.
    visible = look.occupies;
    showAnimation(extraSprite, look.shadow, 0);
    showAnimation(mainSprite, look.body, 0);
}

} // namespace ruvo
