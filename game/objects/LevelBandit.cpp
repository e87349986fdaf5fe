// The bandit.
#include "game/objects/LevelBandit.h"

#include <pugixml.hpp>

namespace ruvo {

namespace {

// Built once on its first call; it ties together the bandit's atlases, talk particles and sound,
// dialog rate and balance.
const ExchangeCharacterKind& banditKind()
{
    static const ExchangeCharacterKind kind{&LevelBandit::atlases, {0, 4}, {0, 4}, "particles/bandit_talk.emt",
                                            "sound/bandit_talk.ogg", &g_banditDialogRate, 0.75f, &g_balance.bandit};
    return kind;
}

} // namespace

KindAtlases& LevelBandit::atlases()
{
    static KindAtlases set{"units/bandit", "units/bandit2", "units/bandit3", "units/bandit4"};
    return set;
}

LevelBandit::LevelBandit(uint32_t cell, IntPoint direction) : LevelExchangeCharacter(cell, direction, banditKind()) {}

// The base class writes the element first. "type" is added only to an element node, and the base
// class's result is returned either way.
bool LevelBandit::save(pugi::xml_node& node) const
{
    const bool saved = LevelExchangeCharacter::save(node);
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value("bandit");
    return saved;
}

} // namespace ruvo
