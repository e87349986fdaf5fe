// The indus.
#include "game/objects/LevelIndus.h"

#include "engine/video/Sprite.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

const ExchangeCharacterKind& indusKind()
{
    // Built once and shared by every trader: his atlases, his talk emitter and sound, and the
    // balance data behind his trades.
    static const ExchangeCharacterKind kind{&LevelIndus::atlases, {0, 1}, {1, 1}, "particles/indus_talk.emt",
                                            "sound/indus_talk.ogg", &g_indusDialogRate, 0.6f, &g_balance.indus};
    return kind;
}

} // namespace

KindAtlases& LevelIndus::atlases()
{
    static KindAtlases set{"units/indus", "units/indus_shadow"};
    return set;
}

// The second sprite is set to shadow mode after the base has made it.
LevelIndus::LevelIndus(uint32_t cell, IntPoint direction) : LevelExchangeCharacter(cell, direction, indusKind())
{
    // His second sprite is his shadow on the ground, which takes no click.
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
}

// The exchanger's data is saved first; only an element node then takes "type".
bool LevelIndus::save(pugi::xml_node& node) const
{
    const bool saved = LevelExchangeCharacter::save(node);
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("indus");
    return saved;
}

} // namespace ruvo
