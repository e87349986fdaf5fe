// Plants.
#include "game/objects/LevelPlant.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

// One row per plant kind: its "type" key and the first frames of its body and its shadow.
struct PlantKind {
    const char* key;
    uint32_t firstBody;
    uint32_t firstShadow;
};

// The order is the kind number; for example, "cactus" (kind 10) with sub type 1 shows body frame
// 40 and shadow frame 33.
constexpr PlantKind kPlants[LevelPlant::kKindCount] = {
    {"plant01", 17, 10}, {"plant02", 20, 13}, {"plant03", 23, 16}, {"blush01", 26, 19},
    {"blush02", 29, 22}, {"blush03", 32, 25}, {"blush04", 47, 40}, {"blush05", 50, 43},
    {"blush06", 52, 45}, {"alhagi", 35, 28},  {"cactus", 39, 32},  {"reed", 62, 47},
};

} // namespace

LevelPlant::LevelPlant(uint32_t kind_, uint32_t subType_)
    : kind(kind_ < kKindCount ? kind_ : 0), subType(subType_)
{
    refreshSprites();
    moveToCell(0);
}

bool LevelPlant::kindOf(const char* key, uint32_t& kind)
{
    // A linear search over the twelve keys; on no match, kind is left as the caller passed it.
    for (uint32_t i = 0; i < kKindCount; ++i) {
        if (std::strcmp(key, kPlants[i].key) == 0) {
            kind = i;
            return true;
        }
    }
    return false;
}

bool LevelPlant::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    // The kind's own key is written as the type, which kindOf reads back to the same kind.
    appendType(node, kPlants[kind].key);
    if (node.type() == pugi::node_element)
        appendUnsigned(node, "sub_type", subType);
    return saved;
}

void LevelPlant::refreshSprites()
{
    showAnimation(mainSprite, kPlants[kind].firstBody, subType);
    // The shadow of a plant is held in the extra sprite.
    showAnimation(extraSprite, kPlants[kind].firstShadow, subType);
}

} // namespace ruvo
