// The paved road.
#include "game/objects/LevelRoad.h"

#include "game/app/Settings.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

KindAtlases& LevelRoad::atlases()
{
    static KindAtlases set{"spring/quest_road"};
    return set;
}

LevelRoad::LevelRoad(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false), m_share(atlases())
{
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.road;
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelRoad::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "road");
}

void LevelRoad::update(float seconds)
{
    // Unlike the ram, this reads the repair record straight from the balance block.
    quest::updateButton(*this, g_balance.objects.road.repair);
    LevelBuilding::update(seconds);
}

const ActionDesc* LevelRoad::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.road.repair);
}

bool LevelRoad::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, g_balance.objects.road.repair.rate);
}

void LevelRoad::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelRoad::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelRoad::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelRoad::refreshSprites()
{
    // Only the body's stage frame is set, because the road has no overlay sprites.
    quest::refresh(*this, 0);
}

void LevelRoad::draw(uint32_t layer)
{
    // The road lies flat: the body pass draws nothing, and the body is drawn in the ground pass
    // right after the ground, so it comes out with the ground rather than among the bodies. E.g.
    // kLayerGround draws ground then body, and kLayerBody returns at once.
    if (layer == kLayerBody)
        return;
    LevelBuilding::draw(layer);
    if (layer == kLayerGround)
        LevelBuilding::draw(kLayerBody);
}

} // namespace ruvo
