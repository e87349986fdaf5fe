// What the level does with a collected drop once it has faded out.
#include "game/level/Level.h"

#include "engine/sound/Sound.h"
#include "game/app/Settings.h"
#include "game/objects/LevelDrop.h"

namespace ruvo {

namespace {

float effectDuration(uint32_t kind)
{
    const auto& drops = g_balance.drops;
    switch (kind) {
    case 1:
        return drops.sandals.time;
    case 3:
        return drops.scales.time;
    case 4:
        return drops.horn_of_plenty.time;
    case 5:
        return drops.shield.time;
    default:
        return 0.0f;
    }
}

} // namespace

void Level::applyDropEffect(const DropContent& content)
{
    if (content.kind == 0) {
        addResources(content.amounts);
        return;
    }
    if (content.kind == 2) {
        addResources(g_balance.drops.cup_of_fertility);
        return;
    }
    if (content.kind > 5)
        return;
    DropEffect* slot = nullptr;
    for (DropEffect& effect : effects) {
        if (effect.kind == content.kind) {
            slot = &effect;
            break;
        }
    }
    for (DropEffect& effect : effects) {
        if (slot == nullptr && effect.kind == 0)
            slot = &effect;
    }
    if (slot == nullptr)
        return;
    slot->kind = content.kind;
    slot->elapsed = 0.0f;
    slot->duration = effectDuration(content.kind);
    velmara::sound::playSound(velmara::String("sound/drop_effect.ogg"), 1.0f, 0.0f, 0.0f);
}

} // namespace ruvo
