// The market.
#include "game/objects/LevelMarket.h"

#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/objects/LevelMarketTrader.h"
#include "game/objects/QuestRepair.h"
#include "game/ui/ContextButton.h"

#include <pugixml.hpp>

#include <cstring>
#include <iterator>

namespace ruvo {

namespace {

// A yield raised by the scales, in whole units; a factor that would take
// it below nothing or past 32 bits stops there.
uint32_t raised(uint32_t amount, float factor)
{
    // A worked case: 10 units times 1.5 gives 15, and 3 times 0.5 gives 1.5, truncated to 1. A
    // negative or NaN product gives 0 through the !(value > 0) test.
    const double value = double(amount) * double(factor);
    if (!(value > 0.0))
        return 0;
    return value >= 4294967295.0 ? UINT32_MAX : uint32_t(value);
}

} // namespace

KindAtlases& LevelMarket::atlases()
{
    static KindAtlases set{"spring/market", "spring/market_shadow"};
    return set;
}

// trader is owned and deleted by the destructor. Without a level, refreshOffers uses a factor of
// 1.
LevelMarket::LevelMarket(bool floating_)
    : LevelBuildingShopping(Footprint{2, 2}), floating(floating_ ? 1 : 0), m_share(atlases())
{
    stall.init(m_share.get(0));
    trader = new LevelMarketTrader(0, this);
    quest::makeSprites(*this, m_share.get(0), m_share.get(1));
    const MarketKind& kind = g_balance.objects.market;
    quest::place(*this, 0, kind.points.points, kind.points.count, kind.ui);
    insertShopCells(kind.tradePoints.points, kind.tradePoints.count);
    // A market just placed shows real offers at its first click.
    refreshOffers();
}

LevelMarket::~LevelMarket()
{
    delete trader;
}

// A null element gives no market. The subtype "float" gives a floating market; any other subtype,
// or none, gives one on land.
LevelMarket* LevelMarket::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    return new LevelMarket(std::strcmp(element.attribute("subtype").value(), "float") == 0);
}

bool LevelMarket::save(pugi::xml_node& node) const
{
    if (node.type() == pugi::node_element) {
        node.append_attribute("type").set_value("market");
        node.append_attribute("subtype").set_value(floating != 0 ? "float" : "land");
    }
    return LevelBuilding::save(node);
}

// Each offer is copied afresh from the balance data, so raises never compound across calls. A
// factor of exactly 1 keeps the copies as they are.
void LevelMarket::refreshOffers()
{
    const MarketKind& kind = g_balance.objects.market;
    const float factor = level != nullptr ? level->scalesFactor() : 1.0f;
    for (uint32_t i = 0; i < std::size(offers); ++i) {
        offers[i] = kind.trades[i];
        if (factor == 1.0f)
            continue;
        for (uint32_t& amount : offers[i].yield)
            amount = raised(amount, factor);
    }
}

// Left alone while an action runs. A ruin makes him call unless he is already calling or final; an
// intact market turns calling or trading back to resting.
void LevelMarket::keepTraderState()
{
    if (actionRunning)
        return;
    const uint32_t state = trader->state;
    if (ruined && state != kTraderCalling && state != kTraderFinal)
        trader->setState(kTraderCalling);
    else if (!ruined && (state == kTraderCalling || state == kTraderTrading))
        trader->setState(kTraderResting);
}

void LevelMarket::update(float seconds)
{
    quest::updateButton(*this, g_balance.objects.market.repair);
    stall.color = quest::tintOf(*this);
    stall.update(seconds);
    // During a repair the trader is neither kept nor updated.
    if (actionRunning && actionBit != kTradeBit) {
        LevelBuilding::update(seconds);
        return;
    }
    if (!decoration) {
        keepTraderState();
        trader->update(seconds);
    }
    LevelBuilding::update(seconds);
}

void LevelMarket::simulate(float seconds)
{
    // Offers are recomputed only while idle, so a running trade keeps the offer it started with.
    if (!actionRunning && !decoration)
        refreshOffers();
    LevelBuilding::simulate(seconds);
}

void LevelMarket::draw(uint32_t layer)
{
    if (replaced)
        return;
    const bool traderShown = !decoration && (!actionRunning || actionBit == kTradeBit);
    // His shadow goes under the building's shadow layer.
    if (layer == kLayerShadow && traderShown)
        trader->draw(true);
    LevelBuilding::draw(layer);
    if (layer != kLayerBody)
        return;
    // On an intact market he is drawn before the stall, so the counter covers him.
    if (traderShown && !ruined)
        trader->draw(false);
    drawFading(&stall, FramePair{stallNextFrame, stallFrame});
    // The ruin has no counter to stand behind.
    if (traderShown && ruined)
        trader->draw(false);
}

const ActionDesc* LevelMarket::getActionDesc(uint32_t bit) const
{
    if (bit == kRepair)
        return &g_balance.objects.market.repair;
    // targetGrade is passed on as the chosen offer's bit.
    if (bit == kTradeBit)
        return getShopActionDesc(targetGrade);
    return defaultActionDesc();
}

uint32_t LevelMarket::getActionMask() const
{
    return ruined ? kRepair : kTradeBit;
}

uint32_t LevelMarket::getShopActions() const
{
    return kMarketOffers;
}

const ActionDesc* LevelMarket::getShopActionDesc(uint32_t bit) const
{
    for (uint32_t i = 0; i < std::size(offers); ++i) {
        // Offer i answers to bit 1 << i, so bit 4 gives offers[2].
        if (bit == 1u << i)
            return &offers[i];
    }
    return defaultActionDesc();
}

void LevelMarket::setGrade(uint32_t newGrade)
{
    // Every grade takes the normal record and starts at full lives.
    const GradeRecord& record = g_balance.objects.market.normal;
    maxLives = record.lives;
    lives = float(maxLives);
    repairDelay = record.start_repair_timeout;
    repairSpeed = record.repair_speed;
    LevelBuilding::setGrade(newGrade);
}

void LevelMarket::startAction(uint32_t bit)
{
    if (bit == kRepair) {
        // The repair button goes as soon as the repair starts.
        delete contextButton;
        contextButton = nullptr;
    }
    quest::start(*this, bit);
}

bool LevelMarket::progressAction(uint32_t bit, float seconds)
{
    // A repair advances through the quest helpers. A trade ends at once if nothing runs, and never
    // if another bit runs.
    if (bit == kRepair)
        return quest::progress(*this, bit, seconds, getActionDesc(bit)->rate);
    if (!actionRunning)
        return true;
    if (bit != actionBit)
        return false;
    if (bit == kTradeBit && trader->state != kTraderTrading)
        trader->setState(kTraderTrading);
    // At a rate of 0.25, a trade takes 4 seconds.
    actionProgress += getActionDesc(bit)->rate * seconds;
    return actionProgress >= 1.0f;
}

void LevelMarket::completeAction()
{
    LevelBuilding::completeAction();
    // The base has cleared the running bit by now; the finished one stays.
    const bool repaired = finishedBit == kRepair;
    // Only a repair sets grade 1 and makes the trader thank. targetGrade goes back to 0 after
    // every action.
    if (repaired)
        setGrade(1);
    ruined = false;
    refreshSprites();
    refreshFlags();
    targetGrade = 0;
    trader->setState(repaired ? kTraderThanking : kTraderResting);
}

void LevelMarket::setPosition(const LevelPoint& point)
{
    stall.x = point.x;
    stall.y = point.y;
    // The trader moves with the building's cell.
    trader->moveWithBuilding(cellIndex);
    LevelBuilding::setPosition(point);
}

void LevelMarket::refreshSprites()
{
    const float stage = quest::shownStage(*this);
    // The back and front looks take separate frame tables by floating or land; only the back's
    // fade goes to the base.
    const quest::StageLook back = quest::lookOfStage(stage, floating != 0 ? kFloatBack : kLandBack);
    mainFrames = extraFrames = shadowFrames = back.frames;
    frameFade = back.fade;
    const quest::StageLook front = quest::lookOfStage(stage, floating != 0 ? kFloatFront : kLandFront);
    stallFrame = front.frames.previous;
    stallNextFrame = front.frames.current;
    stall.setFrame(stallNextFrame);
    LevelBuilding::refreshSprites();
    // The repair button goes while its repair runs; a decoration shows none.
    const bool wanted = ruined && !decoration && !actionRunning;
    // The button is made or deleted so that only an idle ruin that is not a decoration has one.
    if (wanted && contextButton == nullptr) {
        contextButton = quest::makeRepairButton(*this);
    } else if (!wanted && contextButton != nullptr) {
        delete contextButton;
        contextButton = nullptr;
    }
}

} // namespace ruvo
