// The bridge.
#include "game/objects/LevelBridge.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"
#include "game/level/FloatAttribute.h"
#include "game/objects/QuestRepair.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruvo {

namespace {

// The screen steps of one cell along the column axis and the row axis.
constexpr float kColumnStep[2] = {60.0f, 15.0f};
// Index 0 of each step is the screen x, index 1 the screen y; offsetSprites picks one of the two
// steps by orientation.
constexpr float kRowStep[2] = {-28.0f, 35.0f};

// Keeps the shift in 0 .. 1: a negative or NaN shift becomes 0 and, for example, 1.4 becomes 1.
float clampShift(float shift)
{
    // Not-a-number counts as no shift.
    if (!(shift > 0.0f))
        return 0.0f;
    return shift < 1.0f ? shift : 1.0f;
}

// The bridge is 2 cells long, or 3 once shifted; the caller passes an already clamped shift, so
// NaN cannot reach the comparison.
Footprint bridgeFootprint(bool horizontal, float shift)
{
    const uint32_t length = shift > 0.0f ? 3 : 2;
    return horizontal ? Footprint{length, 1} : Footprint{1, length};
}

// The sprites' offset: back along the bridge's axis by the shift, each
// product truncated to a whole pixel.
void offsetSprites(LevelBridge& bridge)
{
    // Example: a horizontal bridge with shift 0.5 gets dx = -trunc(30) = -30 and dy = -trunc(7.5)
    // = -7; a vertical one gets dx = -trunc(-14) = 14 and dy = -trunc(17.5) = -17.
    const float* step = bridge.horizontal != 0 ? kColumnStep : kRowStep;
    const int32_t dx = -int32_t(std::trunc(bridge.shift * step[0]));
    const int32_t dy = -int32_t(std::trunc(bridge.shift * step[1]));
    // Sprites the bridge lacks are null and are skipped.
    for (velmara::video::Sprite* sprite : {bridge.mainSprite, bridge.extraSprite, bridge.shadowSprite}) {
        if (sprite != nullptr) {
            sprite->offsetX = dx;
            sprite->offsetY = dy;
        }
    }
}

} // namespace

KindAtlases& LevelBridge::atlases()
{
    // Built on the first call and shared by every bridge from then on.
    static KindAtlases set{"spring/bridge", "spring/bridge_shadow"};
    return set;
}

// The base is built before the members, so the footprint clamps the raw shift itself rather than
// reading the shift member.
LevelBridge::LevelBridge(uint32_t cell, bool horizontal_, float shift_)
    : LevelBuilding(cell, bridgeFootprint(horizontal_, clampShift(shift_)), 1, false), horizontal(horizontal_ ? 1 : 0),
      shift(clampShift(shift_)), m_share(atlases())
{
    const BridgeKind& kind = g_balance.objects.bridge;
    // The kind's repair, at no cost and without yield: a level says what
    // its bridge costs.
    repairRecord = kind.repair;
    // Every resource slot is zeroed; create and completeAction fill the costs afterwards.
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        repairRecord.cost[i] = 0;
        repairRecord.yield[i] = 0;
    }
    // The sprites must exist before offsetSprites moves them.
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    offsetSprites(*this);
    const auto& points = horizontal != 0 ? kind.points_horizontal : kind.points_vertical;
    quest::place(*this, cell, points.points, points.count, kind.ui);
    // Only a horizontal bridge replaces anchor; a vertical one leaves it as it was.
    if (horizontal != 0)
        anchor = LevelPoint{kind.central_point_horizontal.x, kind.central_point_horizontal.y};
}

LevelBridge* LevelBridge::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    // A missing or unmatched "orientation" compares unequal, so the bridge is vertical.
    const bool horizontal = std::strcmp(element.attribute("orientation").value(), "horizontal") == 0;
    LevelBridge* bridge = new LevelBridge(0, horizontal, element.attribute("shift").as_float(0.0f));
    // Without a "cost" child the repair stays free.
    if (const pugi::xml_node cost = element.child("cost"))
        readResourceAmounts(cost, bridge->repairRecord.cost);
    return bridge;
}

bool LevelBridge::save(pugi::xml_node& node) const
{
    // Only an element node gets the bridge's attributes; any other node goes straight to the
    // building's save.
    if (node.type() == pugi::node_element) {
        node.append_attribute("type").set_value("bridge");
        node.append_attribute("orientation").set_value(horizontal != 0 ? "horizontal" : "vertical");
        appendFloatAttribute(node, "shift", shift);
        bool costs = false;
        // costs ends true if any resource amount is nonzero.
        for (uint32_t amount : repairRecord.cost)
            costs = costs || amount != 0;
        if (costs) {
            pugi::xml_node cost = node.append_child("cost");
            writeResourceAmounts(cost, repairRecord.cost);
        }
    }
    return LevelBuilding::save(node);
}

void LevelBridge::update(float seconds)
{
    quest::updateButton(*this, repairRecord);
    LevelBuilding::update(seconds);
}

void LevelBridge::draw(uint32_t layer)
{
    // A replaced bridge draws nothing. The body layer is skipped so that the body is drawn in the
    // post-effect layer instead, over the units crossing it.
    if (replaced || layer == kLayerBody)
        return;
    if (layer == kLayerPostEffect)
        LevelBuilding::draw(kLayerBody);
    LevelBuilding::draw(layer);
}

const ActionDesc* LevelBridge::getActionDesc(uint32_t bit) const
{
    return bit == quest::kRepair ? &repairRecord : defaultActionDesc();
}

bool LevelBridge::progressAction(uint32_t bit, float seconds)
{
    return quest::progress(*this, bit, seconds, repairRecord.rate);
}

void LevelBridge::startAction(uint32_t bit)
{
    quest::start(*this, bit);
}

void LevelBridge::completeAction()
{
    LevelBuilding::completeAction();
    // finishedBit is read only after the building's completion has run; other actions end here.
    if (finishedBit != quest::kRepair)
        return;
    replaced = true;
    // Releases an earlier replacement so that only the newest one is kept.
    if (replacement != nullptr)
        replacement->release();
    auto* intact = new LevelBridge(cellIndex, horizontal != 0, shift);
    // The constructor zeroes the costs, so the new bridge keeps this one's costs only through this
    // copy.
    std::copy(repairRecord.cost, repairRecord.cost + kResourceCount, intact->repairRecord.cost);
    replacement = intact;
}

uint32_t LevelBridge::getActionMask() const
{
    return quest::actionMask(*this);
}

void LevelBridge::refreshSprites()
{
    // A vertical bridge reads its frames starting kVerticalFrames (4) on from the horizontal ones.
    quest::refresh(*this, horizontal != 0 ? 0 : kVerticalFrames);
    // Units cross an intact bridge; the level leaves its deck cells open.
    visible = ruined;
}

} // namespace ruvo
