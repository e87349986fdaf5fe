// The battering ram.
#include "game/objects/LevelRam.h"

#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

namespace {

// Moves both frames of a pair by one offset, so an overlay follows the body's stage and its
// cross-fade; e.g. body frames {2, 1} with kLogFrames 4 give {6, 5}.
FramePair shifted(const FramePair& frames, uint32_t by)
{
    return FramePair{frames.current + by, frames.previous + by};
}

} // namespace

KindAtlases& LevelRam::atlases()
{
    // A function-local static, so every ram shares one set of atlases, built on the first call.
    static KindAtlases set{"spring/quest_ram", "spring/quest_ram_shadow"};
    return set;
}

LevelRam::LevelRam(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false), m_share(atlases())
{
    // The log and wheels are initialised from the body atlas (share 0), because their frames sit
    // in it at fixed offsets from the stage frames.
    logSprite.init(m_share.get(0));
    wheelSprite.init(m_share.get(0));
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.ram;
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelRam::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "ram");
}

void LevelRam::update(float seconds)
{
    // The repair record is fetched through getActionDesc, so the button and progressAction read
    // the same record.
    quest::updateButton(*this, *getActionDesc(quest::kRepair));
    logSprite.color = quest::tintOf(*this);
    wheelSprite.color = logSprite.color;
    LevelBuilding::update(seconds);
}

void LevelRam::draw(uint32_t layer)
{
    LevelBuilding::draw(layer);
    if (layer != kLayerBody)
        return;
    // These are drawn only on the body layer and after the base draw, so they land over the body.
    drawFading(&logSprite, shifted(mainFrames, kLogFrames));
    drawFading(&wheelSprite, shifted(mainFrames, kWheelFrames));
}

const ActionDesc* LevelRam::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.ram.repair);
}

bool LevelRam::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, getActionDesc(quest::kRepair)->rate);
}

void LevelRam::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelRam::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelRam::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelRam::setPosition(const LevelPoint& point)
{
    // The overlays are not among LevelBuilding's sprites, so they are moved here before the base
    // moves its own.
    for (velmara::video::Sprite* sprite : {&logSprite, &wheelSprite}) {
        sprite->x = point.x;
        sprite->y = point.y;
    }
    LevelBuilding::setPosition(point);
}

void LevelRam::refreshSprites()
{
    quest::refresh(*this, 0);
    // These must follow quest::refresh, which picks the stage frame in mainFrames that the offsets
    // are added to.
    logSprite.setFrame(mainFrames.current + kLogFrames);
    wheelSprite.setFrame(mainFrames.current + kWheelFrames);
}

} // namespace ruvo
