// The trade panel: the offers a shop opens with, the box of the hovered one,
// the click that chooses, is refused or closes, and a trade's road from the
// click on the shop to the paid job through the level's frame.
#include "engine/core/CsvTable.h"
#include "engine/input/Mouse.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TradePanel.h"
#include "tests/support/InterfaceFiles.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::pixelOf;
namespace mouse = velmara::input::mouse;

namespace {

const char* const kOpen = "sound/dialog_open.ogg";
const char* const kClose = "sound/dialog_close.ogg";

// A shop whose offers and their prices a test sets; its trade costs what
// the chosen offer costs.
class Stall : public LevelBuildingShopping {
public:
    Stall() : LevelBuildingShopping(Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        return bit == kTradeBit ? getShopActionDesc(targetGrade) : defaultActionDesc();
    }
    uint32_t getActionMask() const override { return kTradeBit; }
    uint32_t getShopActions() const override { return onSale; }
    const ActionDesc* getShopActionDesc(uint32_t bit) const override
    {
        for (uint32_t i = 0; i < kOfferCount; ++i) {
            if (bit == 1u << i)
                return &offers[i];
        }
        return defaultActionDesc();
    }
    // The offer's record, a real one: one worker, one second.
    ActionDesc& offer(uint32_t bit)
    {
        uint32_t i = 0;
        while (bit != 1u << i)
            ++i;
        offers[i].rate = 1.0f;
        return offers[i];
    }

    uint32_t onSale = 0;
    ActionDesc offers[kOfferCount];
};

// Something else on the map with two orders, for the action menu.
class Site : public LevelObject {
public:
    explicit Site(uint32_t index) : LevelObject(index, Footprint{1, 1}) { build.rate = 1.0f; }
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        return bit == 2 || bit == 4 ? &build : defaultActionDesc();
    }
    uint32_t getActionMask() const override { return 2 | 4; }
    ActionDesc build;
};

WorkCell workCell(int32_t dx, int32_t dy, uint32_t priority)
{
    WorkCell work;
    work.shift = IntPoint{dx, dy};
    work.internalShift = velmara::Vector2{0.5f, 0.25f};
    work.direction = IntPoint{-1, 0};
    work.priority = priority;
    return work;
}

std::u16string textOf(const velmara::video::TextLabel& label)
{
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

class Trade : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse::resetState();
        createScenarioEvents();
        deleteStrings();
        g_strings = new StringTable("not found");
        velmara::CsvTable table;
        table.setSeparator(';');
        const char strings[] = "numbers_magnitude_separator;,\r\nmarket_trade;Trade\r\nmarket_nores;Too little\r\n";
        ASSERT_TRUE(table.parse(strings, sizeof(strings) - 1));
        g_strings->fill(table);
        files.atlas("interface/ingame", 100, {40, 40},
                    {{10, {300, 300}}, {11, {48, 48}}, {12, {52, 52}}, {35, {120, 28}}, {55, {140, 112}}}, true);
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        level.camera = LevelCamera{0.5f, 0.5f};  // no camera offset
        level.start();
        level.tasks[0].code = 257;  // a rock goal that is never met
        level.tasks[0].count = 1000000;
        level.maximumGrade[1] = level.maximumGrade[2] = level.maximumGrade[3] = 1;
        auto* worker = new LevelWorker(cell(8, 12));
        worker->level = &level;
        worker->state = kWorkerIdle;
        level.workers.push_back(worker);
        g_level = &level;
        g_objectHint = &hint;
        g_cursorState = &cursor;
        menu = new ActionMenu();
        g_actionMenu = menu;
        panel = new TradePanel();
        g_tradePanel = panel;
    }
    void TearDown() override
    {
        g_tradePanel = nullptr;
        delete panel;
        g_actionMenu = nullptr;
        delete menu;
        g_cursorState = nullptr;
        g_objectHint = nullptr;
        g_level = nullptr;
        g_renderTargetWidth = 0;
        g_renderTargetHeight = 0;
        deleteStrings();
        deleteScenarioEvents();
        mouse::resetState();
    }

    // A shop on the map selling the offers, its panel centred at (x, y).
    Stall* shop(uint32_t onSale, int32_t x = 600, int32_t y = 400, uint32_t index = 0)
    {
        auto* made = new Stall();
        made->cellIndex = index != 0 ? index : cell(10, 12);
        const WorkCell cells[] = {workCell(1, 0, 1), workCell(0, 1, 2), workCell(-1, 0, 3), workCell(0, -1, 4)};
        made->insertShopCells(cells, 4);
        made->onSale = onSale;
        made->anchor = LevelPoint{x, y};
        level.addObject(made);
        level.rebuildOccupancy();
        return made;
    }
    void pointAt(int32_t x, int32_t y)
    {
        cursor.x = x;
        cursor.y = y;
    }
    void pointAtOffer(uint32_t slot) { pointAt(panel->offers[slot].disc.x, panel->offers[slot].disc.y); }
    void press() { mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS); }
    // One frame of the level screen as the game runs it: the panels first,
    // then the level's update with its input.
    void frame(float seconds = 0.04f)
    {
        menu->update(seconds);
        panel->update(seconds);
        const LevelPoint point{cursor.x, cursor.y};
        level.update(seconds, &point);
    }

    velmara::test::InterfaceFiles files;
    velmara::test::SoundRecorder sounds;
    Level level;
    ObjectHint hint;
    CursorState cursor;
    ActionMenu* menu = nullptr;
    TradePanel* panel = nullptr;
};

TEST_F(Trade, OpensWithTheBiggestOfferFirstAndOnlyTheGoodsTheLevelCanMake)
{
    Stall* temple = shop(0x40 | 0x80 | 0x100);
    panel->open(temple);
    ASSERT_EQ(panel->building, temple);
    EXPECT_EQ(panel->x, 600);
    EXPECT_EQ(panel->y, 400);
    const uint32_t prayers[6] = {0x100, 0x80, 0x40, 0, 0, 0};
    for (uint32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(panel->offers[slot].bit, prayers[slot]) << slot;
    EXPECT_EQ(sounds.count(kOpen), 1);
    panel->open(temple);  // open on it already
    EXPECT_EQ(sounds.count(kOpen), 1);

    // Food needs fields, sandals groves: a level with only quarries keeps
    // the two rock offers.
    level.maximumGrade[2] = level.maximumGrade[3] = 0;
    panel->close();
    Stall* market = shop(0x3F, 600, 400, cell(14, 12));
    panel->open(market);
    const uint32_t rocks[6] = {0x10, 0x2, 0, 0, 0, 0};
    for (uint32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(panel->offers[slot].bit, rocks[slot]) << slot;
}

TEST_F(Trade, AnOfferTheStockCannotPayShowsItsPriceInRedAndRefusesTheClick)
{
    Stall* temple = shop(0x40 | 0x100);
    temple->offer(0x40).cost[kResourceSandal] = 1000;
    temple->offer(0x40).yield[kResourceMana] = 5;
    temple->offer(0x100).cost[kResourceSandal] = 3;
    temple->offer(0x100).yield[kResourceMana] = 15;
    level.stock[kResourceSandal] = 2;
    panel->open(temple);
    panel->update(0.25f);  // grown in
    pointAtOffer(1);
    panel->update(0.0f);
    ASSERT_EQ(panel->hoveredOffer, &panel->offers[1]);
    EXPECT_EQ(textOf(panel->title), u"Too little");
    EXPECT_EQ(textOf(panel->paidLabel), u"^I^9001,000");
    EXPECT_EQ(textOf(panel->receivedLabel), u"^I5");
    EXPECT_FALSE(panel->offers[1].isEnabled());
    EXPECT_EQ(panel->offers[1].icon.frameIndex, 52u);

    // One sandal short of the big offer; its click is taken and chooses
    // nothing.
    pointAtOffer(0);
    press();
    panel->update(0.0f);
    EXPECT_EQ(textOf(panel->paidLabel), u"^I^9003");
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);
    EXPECT_EQ(panel->chosenOffer, 0u);
    EXPECT_TRUE(panel->isOpen());

    // Exactly the price: plain, and the click chooses it.
    level.stock[kResourceSandal] = 3;
    panel->update(0.0f);
    EXPECT_EQ(textOf(panel->title), u"Trade");
    EXPECT_EQ(textOf(panel->paidLabel), u"^I3");
    EXPECT_EQ(textOf(panel->receivedLabel), u"^I15");
    EXPECT_TRUE(panel->offers[0].isEnabled());
    EXPECT_EQ(panel->boxTop.color, 0xFF74BAFFu);
    press();
    panel->update(0.0f);
    EXPECT_EQ(panel->chosenOffer, 0x100u);
}

TEST_F(Trade, AClickAwayClosesItAndOneOnTheRingKeepsItOpen)
{
    panel->open(shop(0x40));
    panel->update(0.25f);
    pointAt(600 + 120, 400);  // on the ring's edge
    press();
    panel->update(0.0f);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(mouse::g_buttonEvents.count, 1u);  // not taken: the level's
    mouse::resetState();
    pointAt(600 + 120, 401);
    press();
    panel->update(0.0f);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(sounds.count(kClose), 1);
}

TEST_F(Trade, AClickOnTheShopOpensTheRingAndTheChosenOfferIsPaidOnceAndSentAsItsTrade)
{
    // The single offer's disc covers the shop's own cell: a click there that
    // the panel left in the queue would reach the shop too.
    const LevelPoint onShop = pixelOf(cell(10, 12));
    Stall* temple = shop(0x40 | 0x80, onShop.x + 31, onShop.y + 117);
    temple->offer(0x80).cost[kResourceSandal] = 2;
    temple->offer(0x40).cost[kResourceSandal] = 9;
    level.stock[kResourceSandal] = 5;
    pointAt(onShop.x, onShop.y);
    frame();
    EXPECT_EQ(level.hoverColor, 0xFF00FF00u);  // one offer can be paid
    press();
    frame();
    ASSERT_EQ(panel->building, temple);
    EXPECT_TRUE(level.jobs.empty());

    frame(0.25f);  // grown in
    ASSERT_EQ(panel->offers[0].disc.x, onShop.x);
    ASSERT_EQ(panel->offers[0].disc.y, onShop.y);
    pointAtOffer(1);  // the dear one refuses
    press();
    frame();
    EXPECT_EQ(level.stock[kResourceSandal], 5u);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_TRUE(panel->isOpen());

    pointAtOffer(0);
    press();
    frame();
    EXPECT_EQ(level.stock[kResourceSandal], 3u);
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].target, temple);
    EXPECT_EQ(level.jobs[0].actionBit, 512u);
    EXPECT_EQ(temple->targetGrade, 0x80u);
    EXPECT_TRUE(temple->actionRunning);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->chosenOffer, 0u);
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);
    frame();
    EXPECT_EQ(level.stock[kResourceSandal], 3u);
}

TEST_F(Trade, AShopThatCannotPayOrSellsNothingGlowsRedAndAnEmptyOneOpensNothing)
{
    const LevelPoint onShop = pixelOf(cell(10, 12));
    Stall* market = shop(0x1 | 0x8);
    market->offer(0x1).cost[kResourceFood] = 4;
    market->offer(0x8).cost[kResourceFood] = 8;
    level.stock[kResourceFood] = 3;
    pointAt(onShop.x, onShop.y);
    frame();
    EXPECT_EQ(level.hoverColor, 0xFFFF0000u);
    // Affordable, but the level has no fields, so the panel would not show it.
    level.stock[kResourceFood] = 4;
    level.maximumGrade[2] = 0;
    frame();
    EXPECT_EQ(level.hoverColor, 0xFFFF0000u);

    press();
    frame();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(sounds.count(kOpen), 0);
    // The map still takes clicks: another object opens its menu.
    Site* site = velmara::test::place<Site>(level, cell(14, 12), {workCell(1, 0, 1), workCell(0, 1, 2)});
    level.rebuildOccupancy();
    const LevelPoint onSite = pixelOf(cell(14, 12));
    pointAt(onSite.x, onSite.y);
    press();
    frame();
    EXPECT_EQ(menu->object, site);
}

} // namespace
