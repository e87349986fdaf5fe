// The guardian statue.
#include "game/objects/LevelStatue.h"

#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

KindAtlases& LevelStatue::atlases()
{
    // One set of atlases, body then shadow, shared by every statue.
    static KindAtlases set{"spring/quest_statue", "spring/quest_statue_shadow"};
    return set;
}

LevelStatue::LevelStatue(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false), m_share(atlases())
{
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.statue;
    // The balance's work points and interface settings for the statue place it and its workers'
    // cells.
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelStatue::save(pugi::xml_node& node) const
{
    // Saved with the type key "statue".
    return quest::save(*this, node, "statue");
}

void LevelStatue::update(float seconds)
{
    // The repair button is refreshed before the building's own step.
    quest::updateButton(*this, g_balance.objects.statue.repair);
    LevelBuilding::update(seconds);
}

const ActionDesc* LevelStatue::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.statue.repair);
}

bool LevelStatue::progressAction(uint32_t bit, float seconds)
{
    // Repair work advances at the balance's repair rate for the statue.
    return quest::progress(*this, bit, seconds, g_balance.objects.statue.repair.rate);
}

void LevelStatue::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelStatue::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelStatue::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelStatue::refreshSprites()
{
    // The quest helper picks the sprites' frames, here with 0.
    quest::refresh(*this, 0);
}

} // namespace ruvo
