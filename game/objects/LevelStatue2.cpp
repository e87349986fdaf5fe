// The carved head.
#include "game/objects/LevelStatue2.h"

#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

KindAtlases& LevelStatue2::atlases()
{
    // One set of atlases, body then shadow, shared by every carved head.
    static KindAtlases set{"spring/quest_statue2", "spring/quest_statue_shadow2"};
    return set;
}

LevelStatue2::LevelStatue2(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false), m_share(atlases())
{
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.statue2;
    // The carved head's work points and interface settings from the balance place it and its work
    // cells.
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelStatue2::save(pugi::xml_node& node) const
{
    // Saved with the type key "statue2".
    return quest::save(*this, node, "statue2");
}

void LevelStatue2::update(float seconds)
{
    // The repair button's state is set first, then the building steps.
    quest::updateButton(*this, g_balance.objects.statue2.repair);
    LevelBuilding::update(seconds);
}

const ActionDesc* LevelStatue2::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.statue2.repair);
}

bool LevelStatue2::progressAction(uint32_t bit, float seconds)
{
    // Progress runs at the carved head's own repair rate.
    return quest::progress(*this, bit, seconds, g_balance.objects.statue2.repair.rate);
}

void LevelStatue2::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelStatue2::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelStatue2::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelStatue2::refreshSprites()
{
    // Frames come from the quest helper, given 0.
    quest::refresh(*this, 0);
}

} // namespace ruvo
