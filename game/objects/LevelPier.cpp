// Piers.
#include "game/objects/LevelPier.h"

#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

constexpr uint32_t kFirstPiece = 14;
constexpr uint32_t kPieceCount = 3;

} // namespace

LevelPier::LevelPier(uint32_t subType_) : subType(subType_)
{
    // The pier is hidden as an object; only the draw override below puts its ground picture on
    // screen.
    visible = false;
    removeSprite(extraSprite);
    // A sub type of 3 or more falls back to piece 0; the field itself keeps the given value, so it
    // is saved unchanged.
    makeOwnSprite(kFirstPiece, subType < kPieceCount ? subType : 0);
    moveToCell(0);
}

bool LevelPier::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "pier");
    // Written as the signed "subtype", unlike the "sub_type" of the other decorations.
    if (node.type() == pugi::node_element)
        appendSigned(node, "subtype", int32_t(subType));
    return saved;
}

void LevelPier::draw(uint32_t layer)
{
    if (layer == kLayerGround)
        drawSprite(*shadowSprite);
}

void LevelPier::refreshSprites()
{
    // The same clamp as in the constructor keeps an unknown sub type on piece 0.
    showAnimation(shadowSprite, kFirstPiece, subType < kPieceCount ? subType : 0);
}

} // namespace ruvo
