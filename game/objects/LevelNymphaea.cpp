// Water lilies.
#include "game/objects/LevelNymphaea.h"

#include "engine/video/Sprite.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

constexpr uint32_t kFirstPads = 54;

} // namespace

LevelNymphaea::LevelNymphaea(uint32_t subType_) : subType(subType_)
{
    // Only the body and the shadow sprites remain.
    removeSprite(extraSprite);
    makeOwnSprite(kFirstPads, subType);
    refreshSprites();
    moveToCell(0);
}

bool LevelNymphaea::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "nymphaea");
    // Only an element node gets the sub type.
    if (node.type() == pugi::node_element)
        appendUnsigned(node, "sub_type", subType);
    return saved;
}

void LevelNymphaea::refreshSprites()
{
    // Both sprites show the same pads; the body is made fully transparent, so only the pads on the
    // ground are seen.
    showAnimation(shadowSprite, kFirstPads, subType);
    showAnimation(mainSprite, kFirstPads, subType);
    mainSprite->alpha = 0;
}

} // namespace ruvo
