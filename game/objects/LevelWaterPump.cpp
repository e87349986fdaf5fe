// The water pump.
#include "game/objects/LevelWaterPump.h"

#include "game/app/Settings.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/QuestRepair.h"

namespace ruvo {

KindAtlases& LevelWaterPump::atlases()
{
    // A function-local static: it is built on the first call and shared by every pump after that.
    static KindAtlases set{"spring/water_pump", "spring/water_pump_shadow"};
    return set;
}

LevelWaterPump::LevelWaterPump(uint32_t cell) : LevelBuilding(cell, Footprint{3, 2}, 1, false), m_share(atlases())
{
    // The water uses the body atlas and loops "water" at normal speed from construction on.
    water.init(m_share.get(0));
    water.playAnimation("water", 1.0f, true);
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const auto& kind = g_balance.objects.waterpump;
    // The quest helper refreshes the sprites, moves the pump to the cell, inserts the balance's
    // work points and takes its UI, in that order.
    quest::place(*this, cell, kind.points.points, kind.points.count, kind.ui);
}

bool LevelWaterPump::save(pugi::xml_node& node) const
{
    return quest::save(*this, node, "waterpump");
}

void LevelWaterPump::update(float seconds)
{
    quest::updateButton(*this, g_balance.objects.waterpump.repair);
    // The water takes the building's problem tint each frame, or white without a problem, so it
    // matches the body.
    water.color = quest::tintOf(*this);
    water.update(seconds);
    LevelBuilding::update(seconds);
}

void LevelWaterPump::draw(uint32_t layer)
{
    LevelBuilding::draw(layer);
    // The water is drawn only in the body layer, after the building, and is hidden while ruined,
    // during a running action or below grade 1.
    if (layer == kLayerBody && !ruined && !actionRunning && grade >= 1)
        drawSprite(water);
}

bool LevelWaterPump::isFootprintCell(uint32_t dx, uint32_t dy) const
{
    // For example (2, 0) is a footprint cell, while (0, 1) and (2, 1) are not.
    return dy == 0 || dx == 1;
}

const ActionDesc* LevelWaterPump::getActionDesc(uint32_t bit) const
{
    return quest::actionDesc(bit, g_balance.objects.waterpump.repair);
}

bool LevelWaterPump::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, g_balance.objects.waterpump.repair.rate);
}

void LevelWaterPump::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelWaterPump::completeAction()
{
    quest::complete(*this);
}

uint32_t LevelWaterPump::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelWaterPump::setPosition(const LevelPoint& point)
{
    water.x = point.x;
    water.y = point.y;
    // The water is moved first, then the base moves the building's own sprites.
    LevelBuilding::setPosition(point);
}

void LevelWaterPump::refreshSprites()
{
    // The stage frames of the pump start at frame 0 of its atlas.
    quest::refresh(*this, 0);
}

} // namespace ruvo
