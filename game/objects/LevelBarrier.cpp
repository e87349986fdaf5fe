// The barrier.
#include "game/objects/LevelBarrier.h"

#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

// Slot 0 holds the body and slot 1 its shadow, as the constructor reads them.
KindAtlases& LevelBarrier::atlases()
{
    static KindAtlases set{"spring/quest_barrier", "spring/quest_barrier_shadow"};
    return set;
}

// The sprites come from both atlas slots. The barrier is then placed on its cell with the
// balance's points and interface data.
LevelBarrier::LevelBarrier(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false), m_share(atlases())
{
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.barrier;
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelBarrier::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "barrier");
}

// The repair button is refreshed every frame, before the base class update.
void LevelBarrier::update(float seconds)
{
    quest::updateButton(*this, g_balance.objects.barrier.repair);
    LevelBuilding::update(seconds);
}

const ActionDesc* LevelBarrier::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.barrier.repair);
}

// Progress advances at the rate taken from the balance's repair data.
bool LevelBarrier::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, g_balance.objects.barrier.repair.rate);
}

void LevelBarrier::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelBarrier::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelBarrier::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelBarrier::refreshSprites()
{
    quest::refresh(*this, 0);
}

} // namespace ruvo
