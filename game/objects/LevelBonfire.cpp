// The bonfire.
#include "game/objects/LevelBonfire.h"

#include "engine/core/String.h"
#include "engine/video/Sprite.h"
#include "game/objects/ObjectEmitters.h"

namespace ruvo {

LevelBonfire::LevelBonfire()
{
    showAnimation(mainSprite, 6, 0);
    showAnimation(extraSprite, 4, 0);
    makeOwnSprite(5);
    // The smoke is started only if its emitter file loads; update and draw still reach it either
    // way.
    if (smoke.load(velmara::String("particles/temple_smoke.emt")))
        emitters::start(smoke);
    moveToCell(0);
}

bool LevelBonfire::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "bonfire");
    return saved;
}

void LevelBonfire::update(float seconds)
{
    smoke.update(seconds);
    LevelDecoration::update(seconds);
}

void LevelBonfire::draw(uint32_t layer)
{
    LevelDecoration::draw(layer);
    // The smoke is drawn after the body, so it covers the fire.
    if (layer == kLayerBody)
        emitters::draw(smoke);
}

void LevelBonfire::setPosition(const LevelPoint& point)
{
    LevelDecoration::setPosition(point);
    // Runs after the base class has placed the main sprite, so the smoke follows that sprite's new
    // position.
    emitters::moveTo(smoke, velmara::Vector2{float(mainSprite->x), float(mainSprite->y)});
}

} // namespace ruvo
