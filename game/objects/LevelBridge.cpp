// The bridge.
#include "game/objects/LevelBridge.h"

#include "game/app/Settings.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kRepair = 64;

float clampShift(float shift)
{
    // Not-a-number counts as no shift.
    if (!(shift > 0.0f))
        return 0.0f;
    return shift < 1.0f ? shift : 1.0f;
}

Footprint bridgeFootprint(bool horizontal, float shift)
{
    const uint32_t length = shift > 0.0f ? 3 : 2;
    return horizontal ? Footprint{length, 1} : Footprint{1, length};
}

} // namespace

LevelBridge::LevelBridge(uint32_t cell, bool horizontal_, float shift_)
    : LevelBuilding(cell, bridgeFootprint(horizontal_, clampShift(shift_)), 1, false), horizontal(horizontal_ ? 1 : 0),
      shift(clampShift(shift_))
{
    // The kind's repair, at no cost and without yield: a level says what
    // its bridge costs.
    repairRecord = g_balance.objects.bridge.repair;
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        repairRecord.cost[i] = 0;
        repairRecord.yield[i] = 0;
    }
}

LevelBridge* LevelBridge::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    const bool horizontal = std::strcmp(element.attribute("orientation").value(), "horizontal") == 0;
    LevelBridge* bridge = new LevelBridge(0, horizontal, element.attribute("shift").as_float(0.0f));
    if (const pugi::xml_node cost = element.child("cost"))
        readResourceAmounts(cost, bridge->repairRecord.cost);
    return bridge;
}

const ActionDesc* LevelBridge::getActionDesc(uint32_t bit) const
{
    return bit == kRepair ? &repairRecord : defaultActionDesc();
}

} // namespace ruvo
