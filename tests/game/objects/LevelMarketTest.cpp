// The market over the data set: repaired, trading through the trade panel
// and a worker, the scales' yields, the traders' calls, the settings' offers.
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/video/FontCache.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/CursorState.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelMarketTrader.h"
#include "game/ui/ContextButton.h"
#include "game/ui/TradePanel.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
namespace mouse = velmara::input::mouse;

namespace {

#ifdef RUVO_DATA_DIR

// Fixture for a market placed in a level file served from memory; it sets the globals that the
// trade panel, the cursor and the level's input read, and drives the market through clicks on its
// entrance cell and on the panel's offer discs.
class Market : public testsupport::ProductionFixture<LevelMarket> {
protected:
    Market() : ProductionFixture(2, 1) {}
    // The provider has to be registered before load() so the level path resolves; the panel is
    // created last, once the level and cursor globals it may read are set.
    void SetUp() override
    {
        ProductionFixture::SetUp();
        velmara::filesystem::addProvider(&levels);
        mouse::resetState();
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        g_level = &level;
        g_cursorState = &cursor;
        g_tradePanel = panel = new TradePanel();
    }
    // Undoes SetUp in reverse order, clearing the panel's global before deleting it so nothing is
    // left pointing at a freed panel.
    void TearDown() override
    {
        g_tradePanel = nullptr;
        delete panel;
        // The panel's fonts draw from the packages that go next.
        velmara::video::FontCache::clear();
        g_cursorState = nullptr;
        g_level = nullptr;
        g_renderTargetWidth = g_renderTargetHeight = 0;
        mouse::resetState();
        velmara::filesystem::removeProvider(&levels);
        ProductionFixture::TearDown();
    }
    // A hut, a land market read without a subtype, perhaps a floating one,
    // and two workers.
    void load(bool ruined, bool second = false)
    {
        velmara::test::LevelWriter file("lvl_market");
        file.settings(100, 100, 100, 100, 0, 600);
        file.task("resource", "wood", 1000);
        file.object("building", cell(8, 10)).set("type", "hut").set("grade", 1ll);
        // The first argument becomes the "destroyed" attribute, so the land market starts either
        // ruined or whole.
        file.object("building", cell(14, 13)).set("type", "market").set("destroyed", ruined ? "true" : "false");
        if (second)
            file.object("building", cell(18, 9)).set("type", "market").set("subtype", "float");
        file.worker(cell(10, 11));
        file.worker(cell(11, 12));
        levels.add("levels/lvl_market.xml", file.bytes());
        ASSERT_TRUE(level.load(velmara::String("levels/lvl_market.xml")));
        level.start();
        level.state = kLevelRunning;
        level.maximumGrade[1] = level.maximumGrade[2] = level.maximumGrade[3] = 1;
        // Keeps the last market with floating == 0; with one land market that is exactly it.
        for (LevelObject* object : level.objects)
            if (auto* found = dynamic_cast<LevelMarket*>(object); found != nullptr && found->floating == 0)
                market = found;
        ASSERT_NE(market, nullptr);
        frame();
    }
    void frame()
    {
        level.update(kFrame, nullptr);
        level.simulate(kFrame);
    }
    // Frames until the condition holds, at most a minute of play.
    template <typename Done>
    bool runUntil(Done done)
    {
        for (int n = 0; n < 30 * 60 && !done(); ++n)
            frame();
        // The condition is checked once more after the loop, so one met on the last allowed frame
        // still counts.
        return done();
    }
    void click()
    {
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        // Only x is shifted by the camera offset; y is passed through as the map's own.
        const LevelPoint map = velmara::test::pixelOf(market->entranceCell());
        level.handleInput(0.0f, LevelPoint{map.x - level.cameraOffset().x, map.y}, Level::kInputObjects);
    }
    // The market's click opens the panel, the offer's click chooses it and
    // the level's next frame orders it.
    void order(uint32_t bit)
    {
        click();
        ASSERT_EQ(panel->building, market);
        panel->update(0.25f);
        // The cursor is moved onto the disc of the offer with the matching bit; if no offer
        // matches, it stays where it was.
        for (const TradePanel::TradeOffer& offer : panel->offers)
            if (offer.bit == bit)
                cursor.x = offer.disc.x, cursor.y = offer.disc.y;
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        panel->update(0.0f);
        frame();
        ASSERT_TRUE(market->actionRunning);
    }
    // The wood the market holds or has let fall as drops.
    uint32_t woodGiven() const
    {
        // Drops whose source is this market are added, so the total holds whether the yield was
        // stored or let fall.
        uint32_t wood = market->output[kResourceWood];
        for (const LevelDrop* drop : level.drops)
            wood += drop->source == market ? drop->content.amounts[kResourceWood] : 0;
        return wood;
    }
    // Reads the offer's current yield, which a running drop effect can raise.
    uint32_t woodOf(uint32_t bit) const { return market->getShopActionDesc(bit)->yield[kResourceWood]; }

    velmara::test::MemoryProvider levels;
    CursorState cursor;
    TradePanel* panel = nullptr;
    LevelMarket* market = nullptr;
};

TEST_F(Market, ARuinedLandMarketOffersOnlyItsRepairAndTradesOnceRepairedAndThanked)
{
    load(true);
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("building");
    // Saving must name the subtype "land" although the file gave none.
    ASSERT_TRUE(market->save(node));
    EXPECT_STREQ(node.attribute("subtype").value(), "land");
    // While ruined the mask is 64 alone; after the repair and the thanks it becomes 512.
    EXPECT_EQ(market->getActionMask(), 64u);
    EXPECT_EQ(market->trader->state, uint32_t(kTraderCalling));
    ASSERT_NE(market->contextButton, nullptr);
    click();
    ASSERT_TRUE(market->actionRunning);
    // The click itself starts the repair and takes its wood from the stock at once.
    EXPECT_EQ(level.stock[kResourceWood], 90u);
    // Each new stall frame is recorded once, so the vector shows the order the repair steps
    // through, here 8, 9, 10, 11.
    std::vector<uint32_t> stalls{market->stallNextFrame};
    bool buttonWhileRepaired = false;
    ASSERT_TRUE(runUntil([&] {
        if (market->stallNextFrame != stalls.back())
            stalls.push_back(market->stallNextFrame);
        // Latches true if the context button appears on any frame of the repair.
        buttonWhileRepaired = buttonWhileRepaired || market->contextButton != nullptr;
        return !market->ruined;
    }));
    EXPECT_EQ(stalls, (std::vector<uint32_t>{8, 9, 10, 11}));
    EXPECT_FALSE(buttonWhileRepaired);
    EXPECT_EQ(market->trader->state, uint32_t(kTraderThanking));
    EXPECT_EQ(market->contextButton, nullptr);
    ASSERT_TRUE(runUntil([&] { return market->trader->state == kTraderResting; }));
    EXPECT_EQ(sounds.count("sound/worker_thanks.ogg"), 1);
    EXPECT_EQ(market->getActionMask(), 512u);
}

TEST_F(Market, ATradeChosenOnThePanelIsPaidCarriedOutWithTheTraderAndBringsItsWood)
{
    load(false);
    order(1);
    EXPECT_EQ(market->targetGrade, 1u);
    // Ordering offer 1 charges its food at once, before the trader starts.
    EXPECT_EQ(level.stock[kResourceFood], 90u);
    ASSERT_TRUE(runUntil([&] { return market->trader->state == kTraderTrading; }));
    EXPECT_EQ(sounds.count("sound/trader_trade.ogg"), 1);
    ASSERT_TRUE(runUntil([&] { return !market->actionRunning; }));
    EXPECT_EQ(market->targetGrade, 0u);
    EXPECT_EQ(market->trader->state, uint32_t(kTraderResting));
    // 5 is offer 1's plain yield, the same figure the scales test raises to 7.
    EXPECT_EQ(woodGiven(), 5u);
    // A trade cancelled under way lets the trader rest too.
    order(2);
    ASSERT_TRUE(runUntil([&] { return market->trader->state == kTraderTrading; }));
    // Cancelled while the trader is in the trading state, to check that cancelling also sends him
    // back to rest.
    market->cancelAction();
    frame();
    EXPECT_EQ(market->trader->state, uint32_t(kTraderResting));
}

TEST_F(Market, TheScalesRaiseAnIdleMarketsYieldsOnceWhileARunningTradeKeepsItsOwn)
{
    g_balance.drops.scales.benefit = 1.5f;
    load(false);
    // Effect kind 3 runs for 1000 seconds, long past the 100 frames that follow.
    level.effects[0] = DropEffect{3, 0.0f, 1000.0f};
    for (int n = 0; n < 100; ++n)
        frame();
    // 5 x 1.5 = 7.5 truncates to 7; offer 8 gives 10 x 1.5 = 15 while its food cost stays 20.
    EXPECT_EQ(woodOf(1), 7u) << "5 x 1.5, truncated, never compounded";
    EXPECT_EQ(woodOf(8), 15u);
    EXPECT_EQ(market->getShopActionDesc(8)->cost[kResourceFood], 20u);
    order(8);
    // Ending the effect after the order shows the running trade keeps its raised 15 while the
    // offer falls back to 10.
    level.effects[0].kind = 0;
    ASSERT_TRUE(runUntil([&] { return !market->actionRunning; }));
    EXPECT_EQ(woodGiven(), 15u);
    EXPECT_EQ(woodOf(8), 10u);
}

TEST_F(Market, TwoTradersShareTheLevelsPauseBetweenCalls)
{
    load(true, true);
    std::vector<float> calls;
    // heard counts the calls already stamped; every call sound beyond it gets the time of the
    // frame it was heard on, n x kFrame.
    for (int n = 0, heard = 0; n < 30 * 90; ++n) {
        frame();
        for (; heard < sounds.count("sound/trader_hey1.ogg") + sounds.count("sound/trader_hey2.ogg"); ++heard)
            calls.push_back(float(n) * kFrame);
    }
    ASSERT_GE(calls.size(), 4u);
    // Successive calls from either trader are at least five seconds apart, with 0.01 allowed for
    // frame rounding.
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i] - calls[i - 1], 5.0f - 0.01f) << i;
}

// A market made after loading a settings file with this trade element.
void loadTrade(const std::string& trade)
{
    // Every other section is present but empty; only the market's trade element varies between
    // calls.
    const std::string xml = "<settings><time/><ui/><problems><sick/></problems><drops/><unit/><ghosts/><bandit/>"
                            "<chest/><indus/><objects><altar/><arable/><barrier/><bridge/><market>"
        + trade
        + "</market><temple/><grove/><hut/><ram/><road/><statue/><statue2/><treeoflove/><rock/><stockade/><ruvo/>"
          "<quarry/><drop/><drytree/><stonedam/><totem/><tree/><lake/><placeunderconstruction/><waterpump/>"
          "</objects></settings>";
    ASSERT_TRUE(Settings::loadText(xml.data(), xml.size()));
}

TEST_F(Market, TheOffersAreTheSettingsTradesAndABareTradeSellsOneForOneWoodInASecond)
{
    // With minbet 2 the offer is two units of 3 food each: a cost of 6 food for 2 wood.
    loadTrade("<trade food='3' minbet='2'/>");
    LevelMarket priced;
    EXPECT_EQ(priced.getShopActionDesc(1)->cost[kResourceFood], 6u);
    EXPECT_EQ(priced.getShopActionDesc(1)->yield[kResourceWood], 2u);
    loadTrade("<trade/>");
    LevelMarket bare;
    const ResourceIndex goods[3] = {kResourceFood, kResourceRock, kResourceSandal};
    // A bare trade fills six offers, bits 1 to 32, cycling food, rock and sandal, each one unit
    // for one wood at a rate of 1.
    for (uint32_t i = 0; i < 6; ++i) {
        const ActionDesc* offer = bare.getShopActionDesc(1u << i);
        EXPECT_EQ(offer->cost[goods[i % 3]], 1u) << i;
        EXPECT_EQ(offer->yield[kResourceWood], 1u) << i;
        EXPECT_FLOAT_EQ(offer->rate, 1.0f) << i;
    }
}

#endif

} // namespace
