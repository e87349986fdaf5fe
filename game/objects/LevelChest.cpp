// The chest.
#include "game/objects/LevelChest.h"

#include "engine/video/Sprite.h"
#include "game/level/SpriteDrawing.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// Indices into the chest's atlas share, in the order atlases lists them.
constexpr uint32_t kBody = 0;
constexpr uint32_t kShadow = 1;
// How strongly the hover glow shows over the chest.
constexpr float kGlowShare = 0.25f;

} // namespace

KindAtlases& LevelChest::atlases()
{
    // Built on the first call and shared by every chest.
    static KindAtlases set{"spring/chest", "spring/chest_shadow"};
    return set;
}

LevelChest::LevelChest(uint32_t cell, IntPoint direction_, bool opened_)
    : LevelExchanger(cell, direction_, g_balance.chest), opened(opened_), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(kBody));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadow));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    // Gives the open rate before the first action can run.
    applySettings();
    // On its cell until the level positions it.
    moveToCell(cell);
}

bool LevelChest::save(pugi::xml_node& node) const
{
    // The exchanger's attributes come first, and its result is returned whatever the chest adds.
    const bool saved = LevelExchanger::save(node);
    if (node.type() == pugi::node_element) {
        node.append_attribute("type").set_value("chest");
        // A closed chest writes no "opened"; a missing attribute reads back as closed.
        if (opened)
            node.append_attribute("opened").set_value("true");
    }
    return saved;
}

uint32_t LevelChest::animationNumber() const
{
    // Example: facing() 1, open, gives 2 * 1 + 1 = 3.
    return 2 * facing() + (opened ? 1 : 0);
}

void LevelChest::update(float seconds)
{
    LevelExchanger::update(seconds);
    // Started again only when it changes: every start would begin the
    // glint over.
    const uint32_t number = animationNumber();
    // m_shown starts at UINT32_MAX, which no animation number equals, so the first update always
    // starts the animation.
    if (number == m_shown)
        return;
    m_shown = number;
    playAnimationNumber(*mainSprite, number);
    playAnimationNumber(*extraSprite, number);
}

void LevelChest::draw(uint32_t layer)
{
    LevelExchanger::draw(layer);
    // Drawn only in the body layer and not for decorations; a highlight of 1 glows at 0.25.
    if (layer == kLayerBody && !decoration && highlight > 0.0f)
        drawGlow(*mainSprite, highlight * kGlowShare);
}

void LevelChest::completeAction()
{
    // The exchanger completes first; opened then switches the animation on the next update.
    LevelExchanger::completeAction();
    opened = true;
}

} // namespace ruvo
