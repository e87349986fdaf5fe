// The level screen's tooltip choice: the hovered action of the action
// menu, the main bar, the task panel and the hovered object by its kind;
// where each is placed, the flips at the target's edges, and the states in
// which no tooltip shows.
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/ToScreenPoint.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
#include "game/ui/MainBar.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "tests/game/ui/InterfaceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace ruvo;
using velmara::String;
using velmara::test::InterfaceSizes;

namespace {

// Labels that were never given text return a null pointer, and this turns that into an empty
// string. Tests can then compare a hidden or cleared label against u"".
std::u16string textOf(const velmara::video::TextLabel& label)
{
    return label.text() != nullptr ? std::u16string(label.text()) : std::u16string();
}

// An object with the action records and offers a test gives it.
class Shrine : public LevelObject {
public:
    // A one-by-one footprint. Which actions the shrine offers, and what they cost, come only from
    // the mask and records that a test fills in.
    Shrine() : LevelObject(100, Footprint{1, 1}) {}
    // A bit with no entry in the records falls back to defaultActionDesc(). So a bit the test
    // never touched, such as 128 in the jump test, still has a record.
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        const auto found = records.find(bit);
        return found != records.end() ? &found->second : defaultActionDesc();
    }
    // The action menu reads this mask to learn which bits the shrine offers. openMenu sets it to
    // 64 alone.
    uint32_t getActionMask() const override { return mask; }

    // Records are keyed by action bit. The tests use operator[], which creates a default record on
    // first use and then sets its cost or rate.
    std::map<uint32_t, ActionDesc> records;
    uint32_t mask = 0;
};

class LevelTooltip : public velmara::test::InterfaceFilesTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the string table is replaced. Every tooltip
        // title and body in these tests comes from the keys loaded below.
        velmara::test::InterfaceFilesTest::SetUp();
        useStrings("tooltip_build_hut;Hut\r\ntooltip_build_quarry;Quarry\r\ntooltip_build_arable;Field\r\n"
                   "tooltip_build_grove;Grove\r\ntooltip_build_ruvo;Statue\r\ntooltip_repair;Repair\r\ntooltip_upgrade;Upgrade\r\n"
                   "tooltip_destroy;Destroy\r\ntooltip_noplaces;No place\r\ntooltip_tasksbar;Tasks\r\n"
                   "tooltip_cure;Cure\r\ntooltip_treeoflove;Love\r\ntooltip_waterpump;Pump\r\n"
                   "tooltip_produces;Makes\r\ntooltip_hut;Hut %1\r\ntooltip_lake;Lake\r\n"
                   "tooltip_rocks;Rocks\r\ntooltip_stockade;Stockade\r\ntooltip_totem;Totem\r\n"
                   "tooltip_drytree;Dry\r\ntooltip_tree;Tree\r\n"
                   "tooltip_resources_food;Food\r\ntooltip_resources_wood;Wood\r\n"
                   "tooltip_resources_rocks;Rocks\r\ntooltip_resources_workers;Free workers\r\n"
                   "tooltip_timebar;Time\r\n");
        // The render target size is a process-wide global. It is saved here and restored in
        // TearDown, because these tests and the large-window fixture overwrite it.
        savedWidth = g_renderTargetWidth;
        savedHeight = g_renderTargetHeight;
        // Every edge and flip check in this file is measured against this 1366 x 768 target.
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        g_tooltip = new Tooltip();
        g_cursorState = new CursorState();
        g_level = new Level();
        // Running is one of the states in which a tooltip may show. The state test switches away
        // from it and back.
        g_level->state = kLevelRunning;
        // The placement test measures its first position from this cursor point.
        moveCursor(500, 400);
    }
    void TearDown() override
    {
        g_level->hoverObject = nullptr;
        delete g_level;
        g_level = nullptr;
        // Only the tests that need them create the action menu, the main bar and the task panel.
        // The menu is deleted, while the bar and the panel are released by reference.
        delete g_actionMenu;
        g_actionMenu = nullptr;
        velmara::releaseReference(g_mainBar);
        velmara::releaseReference(g_taskPanel);
        delete g_cursorState;
        g_cursorState = nullptr;
        delete g_tooltip;
        g_tooltip = nullptr;
        // The size goes back last, after every global that read it has been torn down.
        g_renderTargetWidth = savedWidth;
        g_renderTargetHeight = savedHeight;
        velmara::test::InterfaceFilesTest::TearDown();
    }
    static void moveCursor(int32_t x, int32_t y)
    {
        // Only the stored cursor is written here. The tooltip moves on the next handleLevelInput
        // call, which reads it.
        g_cursorState->x = x;
        g_cursorState->y = y;
    }
    static const Tooltip& tip() { return *g_tooltip; }
    // The tooltip's top-left corner, in target pixels.
    static velmara::video::Point at() { return velmara::video::Point{tip().x(), tip().y()}; }

    // The object on the level under the cursor; its main sprite shows a
    // 200 x 100 frame whose corner lies at (400, 300) on the map.
    template <typename T>
    T* hover(T* object, LevelPoint position = LevelPoint{390, 320})
    {
        // Frame 0 of the fixture's own atlas is reshaped for every hovered object, so all of them
        // share one 200 x 100 frame. With the default position (390, 320) and offset (10, -20),
        // the frame's corner falls at 390 + 10 = 400 and 320 - 20 = 300.
        velmara::video::AtlasFrame& frame = m_atlas.frames()[0];
        frame.left = 0;
        frame.top = 0;
        frame.right = 200;
        frame.bottom = 100;
        frame.width = 200;
        frame.height = 100;
        frame.offsetX = 10;
        frame.offsetY = -20;
        // Each object owns its main sprite. The old one is deleted before a sprite on the test
        // atlas takes its place.
        delete object->mainSprite;
        object->mainSprite = new velmara::video::Sprite(&m_atlas);
        object->setPosition(position);
        g_level->addObject(object);
        // Setting the hovered object directly skips any hit test against the cursor. One input
        // frame of 0.04 s then builds the tooltip for it.
        g_level->hoverObject = object;
        GameApp::handleLevelInput(0.04f);
        return object;
    }
    // Where an object's tooltip goes: centred over the 200-wide frame, its
    // bottom a quarter of its height above the frame's top.
    static velmara::video::Point overTheObject()
    {
        // The camera offset moves the map corner into screen space. For example, with no camera
        // offset, a tooltip 120 wide and 40 high goes to x = 400 + (200 - 120) / 2 = 440 and y =
        // 300 - 40 * 5 / 4 = 250.
        const LevelPoint camera = g_level->cameraOffset();
        return velmara::video::Point{400 - camera.x + (200 - tip().width()) / 2, 300 - tip().height() * 5 / 4};
    }
    static void giveButton(LevelObject* object, uint32_t bits)
    {
        // The button's id carries the action bits that the object's tooltip names. An object with
        // no button, such as the bridge below, shows no tooltip.
        object->contextButton = new ContextButton();
        object->contextButton->id = bits;
    }
    // An open action menu on a shrine whose bit 64 costs 4 rocks and needs
    // one worker on one work cell.
    Shrine* openMenu()
    {
        auto* shrine = new Shrine();
        // Bit 64 is the only action on offer. Its record has a cost of four rocks and a rate of
        // 1.0.
        shrine->mask = 64;
        shrine->records[64].cost[kResourceRock] = 4;
        shrine->records[64].rate = 1.0f;
        WorkCell cell;
        // The single work cell lies one cell to the right of the shrine. Until freeTheWorkCell
        // runs, the menu treats this cell as blocked.
        cell.shift = IntPoint{1, 0};
        shrine->insertCells(&cell, 1);
        g_level->addObject(shrine);
        g_actionMenu = new ActionMenu();
        g_actionMenu->open(shrine);
        return shrine;
    }
    // This assumes openMenu ran, so that exactly one work cell exists and has a grid index.
    // Setting that cell's cost to 1 in the units grid is what turns the "No place" body into the
    // cost line.
    void freeTheWorkCell(const Shrine& shrine) { g_level->unitsGrid[shrine.workCells[0].gridIndex].cost = 1; }

    int32_t savedWidth = 0;
    int32_t savedHeight = 0;

private:
    // No textures are given. Only the atlas's frame table is used, through hover.
    velmara::video::TextureAtlas m_atlas{nullptr, nullptr, nullptr};
};

TEST_F(LevelTooltip, TheHoveredActionShowsItsCostsOrThatNoPlaceIsFree)
{
    Shrine* shrine = openMenu();
    // Three rocks are one short of the cost of four. Further down the stock is raised to exactly
    // four, and the cost label's text changes between the two checks.
    g_level->stock[kResourceRock] = 3;
    g_actionMenu->hoveredAction = 64;
    GameApp::handleLevelInput(0.04f);
    // Its one work cell is blocked.
    EXPECT_EQ(textOf(tip().title), u"Repair");
    EXPECT_EQ(textOf(tip().body), u"No place");
    EXPECT_TRUE(tip().shownWithBody);
    freeTheWorkCell(*shrine);
    GameApp::handleLevelInput(0.04f);
    // Once a place is free, the body is dropped and the costs take over.
    EXPECT_FALSE(tip().shownWithBody);
    ASSERT_TRUE(tip().text.hasCosts);
    EXPECT_EQ(textOf(tip().text.costLabel), u"R^9104^C");
    g_level->stock[kResourceRock] = 4;
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().text.costLabel), u"R^1514^C");
    // Moving off the buttons hides it.
    g_actionMenu->hoveredAction = 0;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
}

TEST_F(LevelTooltip, EachBuildNamesWhatItRaisesAndRepairUpgradeAndTearDownHaveTheirTitles)
{
    Shrine* shrine = openMenu();
    const std::pair<uint32_t, std::u16string> titles[] = {
        {2, u"Hut"},     {4, u"Quarry"},   {8, u"Field"},     {16, u"Grove"},
        {32, u"Statue"}, {64, u"Repair"}, {128, u"Upgrade"}, {256, u"Destroy"},
    };
    // Each bit gets its own record with a food cost, so the title comes from that record and not
    // from the default one.
    for (const auto& [bit, title] : titles) {
        SCOPED_TRACE(bit);
        shrine->records[bit].cost[kResourceFood] = 1;
        g_actionMenu->hoveredAction = bit;
        GameApp::handleLevelInput(0.04f);
        EXPECT_EQ(textOf(tip().title), title);
    }
}

TEST_F(LevelTooltip, AJumpToAButtonWithoutARecordOrTitleLeavesNoOtherButtonsTooltip)
{
    Shrine* shrine = openMenu();
    freeTheWorkCell(*shrine);
    // 128 has the default record: its title alone; 512 (trading) and 1
    // have no title: nothing.
    for (const auto& [bit, text] : {std::pair<uint32_t, std::u16string>{128, u"Upgrade"}, {512, u""}, {1, u""}}) {
        SCOPED_TRACE(bit);
        // Bit 64 is hovered first and asserted to show "Repair". A hidden tooltip for the next bit
        // then proves the old one was cleared, not just left in place.
        g_actionMenu->hoveredAction = 64;
        GameApp::handleLevelInput(0.04f);
        ASSERT_EQ(textOf(tip().title), u"Repair");
        g_actionMenu->hoveredAction = bit;
        GameApp::handleLevelInput(0.04f);
        // Bit 128 shows its text in the body, while 512 and 1 hide the tooltip completely.
        EXPECT_EQ(tip().isShown(), !text.empty());
        EXPECT_EQ(tip().isShown() ? textOf(tip().body) : u"", text);
    }
}

TEST_F(LevelTooltip, AtTheCursorItStands24RightAnd16BelowAndFlipsAtTheEdges)
{
    openMenu();
    g_actionMenu->hoveredAction = 64;
    GameApp::handleLevelInput(0.04f);
    // The tooltip sits 24 pixels right of the cursor and 16 below it: (500, 400) gives (524, 416).
    EXPECT_EQ(at().x, 500 + 24);
    EXPECT_EQ(at().y, 400 + 16);
    const uint32_t layouts = tip().layoutCount();
    const int w = tip().width();
    const int h = tip().height();
    // The same place: the content is set again, the place is not.
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().x, 524);
    EXPECT_EQ(tip().layoutCount(), layouts + 1);
    // Past the right edge: left of the cursor; past the bottom: above it.
    moveCursor(1366 - 24 - w, 768 - 16 - h);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().x, 1366 - 24 - w - w);
    EXPECT_EQ(at().y, 768 - 16 - h - h);
    // One pixel further in, the far edge ends at 1365. It stays to the right of and below the
    // cursor, at cursor + 24 and cursor + 16.
    moveCursor(1366 - 25 - w, 768 - 17 - h);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().x, 1366 - 1 - w);
    EXPECT_EQ(at().y, 768 - 1 - h);
    // Flipped left of a cursor near the left edge: held on the target.
    g_renderTargetWidth = w + 10;
    moveCursor(5, 5);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().x, 0);
    g_renderTargetWidth = 1366;
    // Flipping above the cursor gives y = 900 - h, which is still past the bottom. It is clamped
    // to 768 - h.
    moveCursor(5, 900);  // below the target
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().y, 768 - h);
    // A cursor off the window.
    moveCursor(INT32_MIN, INT32_MIN);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(at().x, 0);
    EXPECT_EQ(at().y, 0);
}

TEST_F(LevelTooltip, TheMainBarsTextHangsAtItsAnchor)
{
    g_mainBar = new MainBar();
    // A point of the bar that has a text of its own, found by the bar's own
    // hit regions.
    velmara::ui::Point over{INT32_MIN, INT32_MIN};
    // The scan steps every third pixel over 900 x 500. It stops at the first point that both lies
    // on the bar and has a tooltip text, and the outer condition ends the rows as soon as one is
    // found. The test therefore depends on no particular bar layout.
    for (int32_t y = 0; y < 500 && over.x == INT32_MIN; y += 3) {
        for (int32_t x = 0; x < 900; x += 3) {
            if (g_mainBar->containsPoint({x, y}) && !g_mainBar->tooltipAt({x, y}).empty()) {
                over = {x, y};
                break;
            }
        }
    }
    ASSERT_NE(over.x, INT32_MIN);
    moveCursor(over.x, over.y);
    GameApp::handleLevelInput(0.04f);
    ASSERT_TRUE(tip().isShown());
    // The bar's texts are plain ASCII: the body holds the bar's text.
    EXPECT_EQ(textOf(tip().body).size(), size_t(g_mainBar->tooltipAt(over).length()));
    EXPECT_FALSE(textOf(tip().body).empty());
    const velmara::ui::Point anchor = g_mainBar->tooltipAnchor(over, velmara::ui::Size{tip().width(), tip().height()});
    // The position is the bar's own anchor for this tooltip size, clamped so that the tooltip
    // stays on the target.
    EXPECT_EQ(at().x, std::clamp(anchor.x, 0, g_renderTargetWidth - tip().width()));
    EXPECT_EQ(at().y, std::clamp(anchor.y, 0, g_renderTargetHeight - tip().height()));
    // Off the bar the object under the cursor shows instead.
    hover(new Palm01());
    // The cursor is moved off the bar, and this is asserted, so the hovered palm is what the level
    // falls back to.
    moveCursor(1300, 700);
    ASSERT_FALSE(g_mainBar->containsPoint({1300, 700}));
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().title), u"Tree");
}

TEST_F(LevelTooltip, TheTaskPanelsInnerAreaShowsItsTextAbovePanelX221)
{
    g_taskPanel = new TaskPanel();
    // Alignment 0 with position (900, 500): the offsets below are measured from that corner.
    g_taskPanel->alignment = 0;
    g_taskPanel->setPosition({900, 500});
    moveCursor(900 + 38, 500 + 40);
    GameApp::handleLevelInput(0.04f);
    ASSERT_TRUE(tip().shownWithBody);
    EXPECT_EQ(textOf(tip().body), u"Tasks");
    // The tooltip is centred on panel x + 221 and rises above panel y + 24 by a quarter of its
    // height beyond its own height. With w = 100 and h = 40, that is x = 1071 and y = 474.
    EXPECT_EQ(at().x, 900 + 221 - tip().width() / 2);
    EXPECT_EQ(at().y, 500 + 24 - tip().height() * 5 / 4);
    // The inner area ends 16 pixels inside the right and bottom edges.
    for (const auto& [x, y] : {std::pair{900 + 37, 540}, {938, 539}, {900 + 418 - 16, 600}, {1000, 500 + 178 - 16}}) {
        moveCursor(x, y);
        GameApp::handleLevelInput(0.04f);
        EXPECT_FALSE(tip().isShown()) << x << "," << y;
    }
    // One pixel inside both the right and the bottom limit still counts as the inner area.
    moveCursor(900 + 418 - 17, 500 + 178 - 17);
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().isShown());
}

TEST_F(LevelTooltip, ObjectsAreNamedCentredAboveTheirBounds)
{
    hover(new Palm01());
    EXPECT_EQ(textOf(tip().title), u"Tree");
    EXPECT_EQ(at().x, overTheObject().x);
    EXPECT_EQ(at().y, overTheObject().y);
    // Kept inside the target when the object stands at its top.
    hover(new LevelRock(), LevelPoint{390, 20});
    EXPECT_EQ(textOf(tip().title), u"Rocks");
    EXPECT_EQ(at().y, 0);
}

TEST_F(LevelTooltip, EveryKindHasItsTitle)
{
    const struct {
        LevelObject* object;
        std::u16string title;
    } kinds[] = {
        {new LevelRock(), u"Rocks"},       {new LevelStoneDam(), u"Rocks"}, {new LevelStockade(), u"Stockade"},
        {new LevelTotem(), u"Totem"},      {new LevelDryTree(), u"Dry"},    {new Palm01(), u"Tree"},
        {new Palm03(), u"Tree"},           {new Lake(), u"Lake"},           {new LevelQuarry(), u"Makes"},
        {new LevelGrove(), u"Makes"},      {new LevelArable(), u"Makes"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(std::string(kind.title.begin(), kind.title.end()));
        // Each hover replaces the hovered object and runs a new frame, so every title is read from
        // a fresh tooltip.
        hover(kind.object);
        EXPECT_TRUE(tip().shownWithTitle);
        EXPECT_EQ(textOf(tip().title), kind.title);
    }
}

TEST_F(LevelTooltip, ProducersAndLakesListTheirYieldsOfFoodRocksAndSandal)
{
    // Both drop records are global balance data. They are saved here and put back at the end of
    // the test.
    const ActionDesc savedQuarry = g_balance.objects.quarry.drop[0];
    const ActionDesc savedArable = g_balance.objects.arable.drop[0];
    // A producer shows one cycle of its grade: "drop1" below grade 2.
    g_balance.objects.quarry.drop[0] = ActionDesc{};
    g_balance.objects.quarry.drop[0].yield[kResourceRock] = 6;
    g_balance.objects.quarry.drop[0].yield[kResourceWood] = 2;  // wood has no line of its own
    g_balance.objects.arable.drop[0] = ActionDesc{};
    g_balance.objects.arable.drop[0].yield[kResourceFood] = 5;
    g_balance.objects.arable.drop[0].yield[kResourceSandal] = 1;
    auto* quarry = new LevelQuarry();
    hover(quarry);
    EXPECT_EQ(textOf(tip().title), u"Makes");
    // A producer's tooltip lists yields only, with no cost line.
    EXPECT_FALSE(tip().text.hasCosts);
    // The quarry yields rock and wood, but the label has a single line.
    EXPECT_EQ(textOf(tip().text.yieldLabel), u"R^9606^C");
    auto* arable = new LevelArable();
    hover(arable);
    // The arable's two yields make two lines, food before sandal, separated by a newline.
    EXPECT_EQ(textOf(tip().text.yieldLabel), u"F^9605^C\nS^9601^C");
    // A producer at work still shows what it makes.
    arable->actionRunning = true;
    // Setting actionRunning does not hide the tooltip.
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().isShown());
    auto* lake = new Lake(0, 1, 3);
    // The lake's line comes from its catch amounts, not from the balance data.
    lake->catchAmounts[kResourceFood] = 2;
    hover(lake);
    EXPECT_EQ(textOf(tip().title), u"Lake");
    EXPECT_EQ(textOf(tip().text.yieldLabel), u"F^9602^C");
    // Fished empty it offers nothing: its name alone.
    lake->fishes = 0;
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().shownWithTitle);
    EXPECT_EQ(textOf(tip().title), u"Lake");
    EXPECT_FALSE(tip().text.hasYields);
    g_balance.objects.quarry.drop[0] = savedQuarry;
    g_balance.objects.arable.drop[0] = savedArable;
}

TEST_F(LevelTooltip, AHutCountsTheWorkersItHouses)
{
    auto* hut = new LevelHut();
    hut->grade = 2;
    hover(hut);
    // The count fills the %1 in "Hut %1". A hut of grade 2 shows 3 workers, and a ruined one shows
    // 0.
    EXPECT_EQ(textOf(tip().title), u"Hut 3");
    hut->ruined = true;
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().title), u"Hut 0");
}

TEST_F(LevelTooltip, ATreesOwnWorkListsItsWorkersWhileOffered)
{
    // The tree's action record is global balance data. It is replaced by one needing two workers
    // and restored at the end.
    ActionDesc saved = g_balance.objects.tree.action;
    g_balance.objects.tree.action = ActionDesc{};
    g_balance.objects.tree.action.workers = 2;
    auto* palm = hover(new Palm01());
    // Bit 1 of the palm's current action is asserted first. The worker line below is only checked
    // while the palm offers that work.
    ASSERT_NE(palm->getCurrentAction() & 1u, 0u);
    EXPECT_EQ(textOf(tip().text.costLabel), u"U^9102^C");
    // The fresh level has no workers. Adding two idle ones changes the worker label's text.
    for (int i = 0; i < 2; ++i) {
        auto* worker = new LevelWorker(10);
        worker->level = g_level;
        worker->state = kWorkerIdle;
        g_level->workers.push_back(worker);
    }
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().text.costLabel), u"U^1512^C");
    // A chopped palm offers nothing: its title alone.
    palm->disabled = true;
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().shownWithTitle);
    EXPECT_FALSE(tip().text.hasCosts);
    g_balance.objects.tree.action = saved;
}

TEST_F(LevelTooltip, ButtonKindsNameTheirButtonsOrderWithItsCosts)
{
    auto* bridge = new LevelBridge();
    // The repair record gives the cost line shown once the bridge has a button.
    bridge->repairRecord.cost[kResourceWood] = 7;
    bridge->repairRecord.rate = 1.0f;
    // No button: nothing to order, no tooltip.
    hover(bridge);
    EXPECT_FALSE(tip().isShown());
    // A button with bit 64 is added to the already hovered bridge. The next frame finds it and
    // shows the repair title and cost.
    giveButton(bridge, 64);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().title), u"Repair");
    EXPECT_EQ(textOf(tip().text.costLabel), u"W^9107^C");
    EXPECT_EQ(at().x, overTheObject().x);
    // A disabled object shows none.
    bridge->disabled = true;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());

    const struct {
        LevelObject* object;
        uint32_t bits;
        std::u16string title;
    } kinds[] = {
        {new LevelAltar(), 1024, u"Cure"},     {new LevelAltar(), 64, u"Repair"},
        {new LevelTreeOfLove(), 64, u"Love"}, {new LevelWaterPump(), 64, u"Pump"},
        {new LevelMarket(), 64, u"Repair"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.bits);
        // The button is set before hover, because hover runs the frame that reads it.
        giveButton(kind.object, kind.bits);
        hover(kind.object);
        EXPECT_EQ(textOf(tip().title), kind.title);
    }
}

TEST_F(LevelTooltip, DecorationsEngagedAndRemovedObjectsAndOtherKindsShowNone)
{
    auto* palm = hover(new Palm01());
    ASSERT_TRUE(tip().isShown());
    // Each flag hides the tooltip on its own and is cleared before the next is tried, so the
    // tooltip shows again in between.
    palm->decoration = true;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
    palm->decoration = false;
    palm->replaced = true;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
    palm->replaced = false;
    // A job on the palm hides the tooltip until the job list is empty again.
    g_level->jobs.push_back(LevelJob{palm, 1, 0});
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
    g_level->jobs.clear();
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().isShown());
    // A kind without a tooltip of its own.
    hover(new Shrine());
    EXPECT_FALSE(tip().isShown());
    // With nothing hovered, no object tooltip is built.
    g_level->hoverObject = nullptr;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
}

TEST_F(LevelTooltip, OnlyWaitingAndRunningLevelsShowATooltip)
{
    hover(new Palm01());
    for (int32_t state : {kLevelCompletionImage, kLevelStatisticsShown, kLevelStatisticsClosed}) {
        g_level->state = state;
        GameApp::handleLevelInput(0.04f);
        EXPECT_FALSE(tip().isShown()) << state;
    }
    g_level->state = kLevelWaitingForOrder;
    GameApp::handleLevelInput(0.04f);
    EXPECT_TRUE(tip().isShown());
    // No level at all.
    Level* level = g_level;
    g_level = nullptr;
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
    g_level = level;
}

// A window twice the size of the target it shows: the cursor is read in
// target pixels.
class LevelTooltipOnALargeWindow : public LevelTooltip {
protected:
    void SetUp() override
    {
        // The target stays 1366 x 768 while the screen quad spans a 2732 x 1536 window. A cursor
        // in window pixels is therefore halved to reach target pixels.
        LevelTooltip::SetUp();
        const int32_t size[2] = {1366, 768};
        texture = new velmara::video::RenderTarget(size);
        // Each corner pairs a window point with a texture coordinate running from 0 to 1.
        quad.corners[0] = {0, 0, 0.0f, 0.0f};
        quad.corners[1] = {2732, 0, 1.0f, 0.0f};
        quad.corners[2] = {0, 1536, 0.0f, 1.0f};
        quad.corners[3] = {2732, 1536, 1.0f, 1.0f};
        quad.texture = texture;
        // Installing the quad globally is what makes the cursor mapping take effect for every
        // later input frame.
        velmara::video::g_screenQuad = &quad;
    }
    void TearDown() override
    {
        // The quad is removed before its texture is released and before the base fixture tears
        // down.
        velmara::video::g_screenQuad = nullptr;
        texture->release();
        LevelTooltip::TearDown();
    }

    velmara::video::RenderTarget* texture = nullptr;
    velmara::video::ScreenQuad quad{};
};

TEST_F(LevelTooltipOnALargeWindow, TheTooltipFollowsTheCursorInTargetPixels)
{
    openMenu();
    g_actionMenu->hoveredAction = 64;
    moveCursor(200, 200);
    GameApp::handleLevelInput(0.04f);
    // Window (200, 200) maps to target (100, 100), so the tooltip lands at (124, 116). The
    // tolerance of 1 allows for rounding in the mapping.
    EXPECT_NEAR(at().x, 100 + 24, 1);
    EXPECT_NEAR(at().y, 100 + 16, 1);
    // Flipped at the target's right edge, not at the window's.
    moveCursor(2 * (1366 - 30), 200);
    GameApp::handleLevelInput(0.04f);
    EXPECT_NEAR(at().x, 1366 - 30 - tip().width(), 1);
}

TEST_F(LevelTooltipOnALargeWindow, TheTaskPanelIsHitInTargetPixels)
{
    g_taskPanel = new TaskPanel();
    g_taskPanel->alignment = 0;
    g_taskPanel->setPosition({0, 0});
    // Window (200, 200) is target (100, 100), inside the panel's inner area.
    moveCursor(2 * 100, 2 * 100);
    GameApp::handleLevelInput(0.04f);
    EXPECT_EQ(textOf(tip().body), u"Tasks");
    // Inside in window pixels, above the inner area in target pixels.
    moveCursor(400, 60);
    GameApp::handleLevelInput(0.04f);
    EXPECT_FALSE(tip().isShown());
}

} // namespace
