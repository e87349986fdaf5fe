// Beams.
#include "game/objects/LevelBeam.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// Each kind takes two consecutive animations, one per way. Example: a vertical kind 1 beam shows
// body animation 10 with way 1.
constexpr uint32_t kFirstBody = 8;
constexpr uint32_t kFirstShadow = 6;

} // namespace

// Any kind above 1 becomes 0. The footprint is two cells along the way the beam lies.
LevelBeam::LevelBeam(bool horizontal_, uint32_t kind_)
    : LevelDecoration(horizontal_ ? Footprint{2, 1} : Footprint{1, 2}), horizontal(horizontal_), kind(kind_ < 2 ? kind_ : 0)
{
    refreshSprites();
    moveToCell(0);
}

bool LevelBeam::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    // The type name follows the kind. "horizontal" is written only on an element node.
    appendType(node, kind == 0 ? "beam01" : "beam02");
    if (node.type() == pugi::node_element)
        node.append_attribute("horizontal").set_value(horizontal ? "true" : "false");
    return saved;
}

void LevelBeam::refreshSprites()
{
    const uint32_t way = horizontal ? 0 : 1;
    showAnimation(mainSprite, kFirstBody + 2 * kind, way);
    showAnimation(extraSprite, kFirstShadow + 2 * kind, way);
}

} // namespace ruvo
