// The action menu: opening over an object with one button per offered bit,
// the fan's angles and the turns near the canvas edges, the ring growing
// in, buttons enabled by the stock and the free workers, hover, the click
// that chooses, is refused or closes, and the whole road of an order from
// the click on the object to the paid job through the level's frame.
#include "engine/input/Mouse.h"
#include "engine/ui/Button.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/Settings.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/MainBar.h"
#include "game/ui/ObjectHint.h"
#include "tests/support/InterfaceFiles.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ruvo;
namespace mouse = velmara::input::mouse;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kIconSize = 40;  // every icon frame of the test atlas
const char* const kOpen = "sound/dialog_open.ogg";
const char* const kClose = "sound/dialog_close.ogg";

// An object whose offer and action records a test sets; the menu opens
// around its anchor.
class Offering : public LevelObject {
public:
    explicit Offering(uint32_t index) : LevelObject(index, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        for (unsigned i = 0; i < 11; ++i) {
            if (g_actionBits[i] == bit)
                return described[i] ? &descs[i] : defaultActionDesc();
        }
        return defaultActionDesc();
    }
    uint32_t getActionMask() const override { return mask; }
    // A record that is not the default one: it costs what the test says.
    ActionDesc& desc(uint32_t bit)
    {
        unsigned i = 0;
        while (g_actionBits[i] != bit)
            ++i;
        described[i] = true;
        descs[i].rate = 1.0f;
        return descs[i];
    }

    uint32_t mask = 0;
    ActionDesc descs[11];
    bool described[11] = {};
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

// A map pixel whose cell is the given one.
LevelPoint pixelOf(uint32_t index)
{
    const GridPoint p = LevelGrid::cellToScreen(index);
    for (int32_t dy = -60; dy < 60; ++dy) {
        for (int32_t dx = -80; dx < 80; ++dx) {
            if (LevelGrid::screenToCell(p.x + dx, p.y + dy) == index)
                return LevelPoint{p.x + dx, p.y + dy};
        }
    }
    ADD_FAILURE() << "no pixel for cell " << index;
    return LevelPoint{p.x, p.y};
}

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse::resetState();
        createScenarioEvents();
        files.atlas("interface/ingame", 100, {kIconSize, kIconSize}, {{10, {300, 300}}, {11, {48, 48}}}, true);
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        level.camera = LevelCamera{0.5f, 0.5f};  // no camera offset
        level.start();
        level.tasks[0].code = 257;  // a rock goal that is never met
        level.tasks[0].count = 1000000;
        addWorker();
        g_level = &level;
        g_objectHint = &hint;
        g_cursorState = &cursor;
        menu = new ActionMenu();
        g_actionMenu = menu;
    }
    void TearDown() override
    {
        g_actionMenu = nullptr;
        delete menu;
        g_cursorState = nullptr;
        g_objectHint = nullptr;
        g_level = nullptr;
        g_renderTargetWidth = 0;
        g_renderTargetHeight = 0;
        deleteScenarioEvents();
        mouse::resetState();
    }

    void addWorker()
    {
        auto* worker = new LevelWorker(velmara::test::cell(8, 12));
        worker->level = &level;
        worker->state = kWorkerIdle;
        level.workers.push_back(worker);
    }
    // An object on the map whose menu centre is (x, y) on the screen.
    Offering* object(uint32_t mask, int32_t x = 600, int32_t y = 400, uint32_t index = 0)
    {
        if (index == 0)
            index = velmara::test::cell(10, 12);
        auto* made = new Offering(index);
        made->cellIndex = index;
        made->footprint = Footprint{1, 1};
        const WorkCell cells[] = {workCell(1, 0, 1), workCell(0, 1, 2), workCell(-1, 0, 3), workCell(0, -1, 4)};
        made->insertCells(cells, 4);
        made->mask = mask;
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
    void press() { mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS); }
    uint32_t queuedClicks() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < mouse::g_buttonEvents.count; ++i)
            count += mouse::g_buttonEvents.codes[i] == mouse::EVENT_PRESS ? 1 : 0;
        return count;
    }
    const ActionMenu::ActionButton& button(uint32_t slot) const { return menu->buttons[slot]; }
    // One frame of the level screen as the game runs it: the menu first,
    // then the level's update with its input.
    void frame(float seconds = 0.04f)
    {
        menu->update(seconds);
        const LevelPoint point{cursor.x, cursor.y};
        level.update(seconds, &point);
    }

    velmara::test::InterfaceFiles files;
    velmara::test::SoundRecorder sounds;
    Level level;
    ObjectHint hint;
    CursorState cursor;
    ActionMenu* menu = nullptr;
};

TEST_F(Menu, OpensOverTheObjectWithAButtonForEachOfferedBitInTableOrder)
{
    // The object's own work and trading never get a button.
    Offering* hut = object(0x1 | 0x2 | 0x10 | 0x100 | 0x200);
    menu->open(hut);
    EXPECT_EQ(menu->object, hut);
    EXPECT_EQ(menu->chosenAction, 0u);
    EXPECT_FLOAT_EQ(menu->openDelay, 0.25f);
    EXPECT_EQ(menu->x, 600);
    EXPECT_EQ(menu->y, 400);
    EXPECT_EQ(menu->frameIndex, 10u);
    const uint32_t expected[5] = {0x2, 0x10, 0x100, 0, 0};
    for (uint32_t slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(button(slot).action, expected[slot]) << slot;
        EXPECT_EQ(button(slot).centreX, 600);
        EXPECT_EQ(button(slot).centreY, 400);
        EXPECT_EQ(button(slot).background.frameIndex, 11u);
    }
    EXPECT_EQ(sounds.count(kOpen), 1);
    EXPECT_FLOAT_EQ(sounds.last(kOpen)->volume, 1.0f);

    // Opening it again on the same object changes nothing.
    menu->update(0.1f);
    menu->open(hut);
    EXPECT_FLOAT_EQ(menu->openDelay, 0.15f);
    EXPECT_EQ(sounds.count(kOpen), 1);

    // More than five bits: the first five in table order.
    Offering* site = object(0x1FE, 300, 300, velmara::test::cell(14, 12));
    menu->open(site);
    const uint32_t firstFive[5] = {0x2, 0x4, 0x8, 0x10, 0x20};
    for (uint32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(button(slot).action, firstFive[slot]) << slot;
    EXPECT_EQ(sounds.count(kOpen), 2);
}

TEST_F(Menu, TheCameraOffsetMovesTheCentreAndTheHintLeavesOnlyItsActions)
{
    level.camera = LevelCamera{0.75f, 0.75f};  // trunc(0.75 x 1366) - 683 = 341
    Offering* site = object(0x2 | 0x4 | 0x8, 900, 420);
    hint.targetObject = site;
    hint.actionMask = 0x4 | 0x100;
    menu->open(site);
    EXPECT_EQ(menu->x, 900 - 341);
    EXPECT_EQ(menu->y, 420);
    EXPECT_EQ(button(0).action, 0x4u);
    EXPECT_EQ(button(1).action, 0u);

    // A hint on another object restricts nothing here.
    menu->close();
    hint.targetObject = object(0x2, 100, 100, velmara::test::cell(14, 12));
    menu->open(site);
    EXPECT_EQ(button(0).action, 0x2u);
    EXPECT_EQ(button(1).action, 0x4u);
    EXPECT_EQ(button(2).action, 0x8u);
}

TEST_F(Menu, TheFanIsCentredAboveTheObjectAndTurnsAwayFromANearEdge)
{
    // One button: straight above, 120 pixels up, the icon 122.
    menu->open(object(0x2));
    EXPECT_FLOAT_EQ(button(0).angle, kPi);
    EXPECT_FLOAT_EQ(button(0).background.rotation, kPi);
    EXPECT_EQ(button(0).background.x, 600);
    EXPECT_EQ(button(0).background.y, 280);
    EXPECT_EQ(button(0).icon.x, 600);
    EXPECT_EQ(button(0).icon.y, 278);
    EXPECT_FLOAT_EQ(button(0).icon.rotation, 0.0f);  // only the round button turns
    menu->close();

    // Two: half a step to each side of straight up, truncated toward zero.
    menu->open(object(0x2 | 0x4, 600, 400, velmara::test::cell(14, 12)));
    EXPECT_FLOAT_EQ(button(0).angle, kPi - kPi / 12);
    EXPECT_FLOAT_EQ(button(1).angle, kPi + kPi / 12);
    EXPECT_EQ(button(0).background.x, 600 - 31);  // 120 x sin(11 pi / 12) = 31.06
    EXPECT_EQ(button(0).background.y, 400 - 115);  // 120 x cos(11 pi / 12) = -115.9
    EXPECT_EQ(button(1).background.x, 600 + 31);
    EXPECT_EQ(button(1).background.y, 400 - 115);
    menu->close();

    // Five: from pi - pi/3 in steps of pi/6.
    menu->open(object(0x3E, 600, 400, velmara::test::cell(16, 12)));
    for (uint32_t slot = 0; slot < 5; ++slot)
        EXPECT_NEAR(button(slot).angle, kPi - kPi / 3 + float(slot) * kPi / 6, 1e-5f) << slot;
    menu->close();

    // At 152 pixels from the left edge the fan turns to the object's right.
    menu->open(object(0x2, 152, 400, velmara::test::cell(18, 12)));
    EXPECT_FLOAT_EQ(button(0).angle, kPi + kPi / 2);
    EXPECT_EQ(button(0).background.x, 152 + 120);
    EXPECT_EQ(button(0).background.y, 400);
    menu->close();
    menu->open(object(0x2, 153, 400, velmara::test::cell(20, 12)));
    EXPECT_FLOAT_EQ(button(0).angle, kPi);
    menu->close();

    // At 152 from the right edge (x + 152 = 1366) it turns to the left.
    menu->open(object(0x2, 1214, 400, velmara::test::cell(10, 14)));
    EXPECT_FLOAT_EQ(button(0).angle, kPi / 2);
    EXPECT_EQ(button(0).background.x, 1214 - 120);
    menu->close();
    menu->open(object(0x2, 1213, 400, velmara::test::cell(12, 14)));
    EXPECT_FLOAT_EQ(button(0).angle, kPi);
}

TEST_F(Menu, TheRingGrowsInForAQuarterSecondBeforeTheButtonsAreDrawn)
{
    velmara::test::RecordingRender2D render;
    menu->open(object(0x2 | 0x4));
    EXPECT_FLOAT_EQ(menu->scaleX, 0.0f);
    menu->update(0.1f);
    EXPECT_FLOAT_EQ(menu->openDelay, 0.15f);
    EXPECT_FLOAT_EQ(menu->scaleX, 0.4f);
    EXPECT_FLOAT_EQ(menu->scaleY, 0.4f);
    menu->draw();
    ASSERT_EQ(render.drawn.size(), 1u);
    EXPECT_EQ(render.drawn[0].sprite, menu);
    EXPECT_EQ(render.drawn[0].frame, 10u);

    render.drawn.clear();
    menu->update(0.2f);  // the delay runs out and stays at 0
    EXPECT_EQ(menu->openDelay, 0.0f);
    EXPECT_FLOAT_EQ(menu->scaleX, 1.0f);
    menu->draw();
    // The ring, then per button its icon under its round frame.
    ASSERT_EQ(render.drawn.size(), 5u);
    EXPECT_EQ(render.drawn[0].sprite, menu);
    EXPECT_EQ(render.drawn[1].sprite, &button(0).icon);
    EXPECT_EQ(render.drawn[2].sprite, &button(0).background);
    EXPECT_EQ(render.drawn[3].sprite, &button(1).icon);
    EXPECT_EQ(render.drawn[4].sprite, &button(1).background);

    render.drawn.clear();
    menu->close();
    menu->draw();
    EXPECT_TRUE(render.drawn.empty());
}

TEST_F(Menu, ButtonsAreEnabledOnlyWhenTheStockAndTheFreeWorkersCoverTheAction)
{
    Offering* site = object(0x2 | 0x4 | 0x8 | 0x10);
    site->desc(0x2).cost[kResourceWood] = 5;
    site->desc(0x4).cost[kResourceRock] = 1;
    site->desc(0x4).workers = 2;
    // 0x8 has only the default record: it cannot be ordered.
    site->desc(0x10);  // costs nothing
    level.stock[kResourceWood] = 4;
    level.stock[kResourceRock] = 1;
    pointAt(0, 700);
    menu->open(site);
    EXPECT_EQ(button(0).icon.frameIndex, 14u);  // short of one wood
    EXPECT_EQ(button(1).icon.frameIndex, 16u);  // one free worker of two
    EXPECT_EQ(button(2).icon.frameIndex, 18u);
    EXPECT_EQ(button(3).icon.frameIndex, 19u);
    // Disabled buttons are white, an enabled one at rest dimmed.
    EXPECT_EQ(button(0).icon.color, 0xFFFFFFFFu);
    EXPECT_EQ(button(0).background.color, 0xFFFFFFFFu);
    EXPECT_EQ(button(3).icon.color, ActionMenu::kRestTint);
    EXPECT_EQ(button(3).background.color, ActionMenu::kRestTint);

    level.stock[kResourceWood] = 5;
    addWorker();
    menu->update(0.0f);
    EXPECT_EQ(button(0).icon.frameIndex, 13u);
    EXPECT_EQ(button(1).icon.frameIndex, 15u);
    EXPECT_EQ(button(2).icon.frameIndex, 18u);
    EXPECT_EQ(ActionMenu::iconFrame(0x100, true), 27u);
    EXPECT_EQ(ActionMenu::iconFrame(0x100, false), 28u);
    EXPECT_EQ(ActionMenu::iconFrame(0x200, true), 0u);
}

TEST_F(Menu, TheHoveredButtonIsTheOneDrawnUnderTheCursor)
{
    Offering* site = object(0x2 | 0x4);
    site->desc(0x2);
    menu->open(site);
    const int32_t x = button(0).icon.x;
    const int32_t y = button(0).icon.y;
    pointAt(x, y);
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0x2u);
    EXPECT_EQ(button(0).icon.color, 0xFFFFFFFFu);  // lit while hovered
    // On the rim of the icon's circle (half its width), then just beyond.
    pointAt(x + kIconSize / 2, y);
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0x2u);
    pointAt(x + 12, y + 16);  // 144 + 256 = 400
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0x2u);
    // Past the icon's circle the round frame drawn over it (48 wide) still
    // holds the cursor; past the frame's, nothing does.
    const int32_t rimX = button(0).background.x;
    const int32_t rimY = button(0).background.y;
    pointAt(rimX + 16, rimY + 17);  // 256 + 289 <= 576
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0x2u);
    pointAt(rimX + 17, rimY + 17);
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0u);
    EXPECT_EQ(button(0).icon.color, ActionMenu::kRestTint);
    // A disabled button is hovered too: the tooltip shows what it lacks.
    pointAt(button(1).icon.x, button(1).icon.y);
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0x4u);
    // No cursor at all hovers nothing.
    pointAt(INT32_MIN, INT32_MIN);
    menu->update(0.0f);
    EXPECT_EQ(menu->hoveredAction, 0u);
}

TEST_F(Menu, AClickChoosesAnEnabledButtonIsRefusedOnADisabledOneAndClosesOnlyBeyondTheRing)
{
    Offering* site = object(0x2 | 0x4);
    site->desc(0x2);
    site->desc(0x4).cost[kResourceMana] = 1;
    menu->open(site);

    // A disabled button takes the click and chooses nothing.
    pointAt(button(1).icon.x, button(1).icon.y);
    press();
    menu->update(0.0f);
    EXPECT_EQ(queuedClicks(), 0u);
    EXPECT_EQ(menu->chosenAction, 0u);
    EXPECT_TRUE(menu->isOpen());

    // Inside the ring but on no button: the menu stays, the click is left.
    pointAt(600, 400);
    press();
    menu->update(0.0f);
    EXPECT_EQ(queuedClicks(), 1u);
    EXPECT_TRUE(menu->isOpen());
    mouse::resetState();
    // Exactly 120 pixels away still counts as inside.
    pointAt(600, 520);
    press();
    menu->update(0.0f);
    EXPECT_TRUE(menu->isOpen());
    mouse::resetState();
    EXPECT_EQ(sounds.count(kClose), 0);

    // An enabled button: chosen, and the click leaves the queue.
    pointAt(button(0).icon.x, button(0).icon.y);
    press();
    menu->update(0.0f);
    EXPECT_EQ(menu->chosenAction, 0x2u);
    EXPECT_EQ(queuedClicks(), 0u);
    EXPECT_TRUE(menu->isOpen());  // the level carries it out and closes it

    // 14401 square pixels away closes; the click stays for the level.
    menu->chosenAction = 0;
    pointAt(600 + 120, 400 + 1);
    press();
    menu->update(0.0f);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(queuedClicks(), 1u);
    EXPECT_EQ(sounds.count(kClose), 1);
    EXPECT_FLOAT_EQ(sounds.last(kClose)->volume, 1.0f);
    menu->close();
    EXPECT_EQ(sounds.count(kClose), 1);  // closed already: silent
}

TEST_F(Menu, AStartedActionLeavesOnlyItsOwnButtonAndAnEmptyOfferCloses)
{
    Offering* site = object(0x2 | 0x4 | 0x8);
    menu->open(site);
    site->actionRunning = true;
    site->actionBit = 0x4;
    menu->update(0.0f);
    EXPECT_EQ(button(0).action, 0u);
    EXPECT_EQ(button(1).action, 0x4u);
    EXPECT_EQ(button(2).action, 0u);
    EXPECT_TRUE(menu->isOpen());

    site->disabled = true;
    menu->update(0.0f);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(sounds.count(kClose), 1);
}

TEST_F(Menu, AClickOnTheObjectOpensTheMenuAndTheChosenActionIsPaidOnceAndSent)
{
    // The menu centre lies so that the first button's icon covers the
    // object's own cell: a click there that the menu left in the queue
    // would reach the object too.
    const LevelPoint onObject = pixelOf(velmara::test::cell(10, 12));
    Offering* site = object(0x2 | 0x4, onObject.x + 31, onObject.y + 117);
    site->desc(0x2).cost[kResourceWood] = 3;
    site->desc(0x4).cost[kResourceWood] = 9;
    level.stock[kResourceWood] = 5;
    pointAt(onObject.x, onObject.y);
    press();
    frame();
    ASSERT_EQ(menu->object, site);
    EXPECT_EQ(queuedClicks(), 0u);
    EXPECT_TRUE(level.jobs.empty());

    frame(0.25f);  // grown in
    ASSERT_EQ(button(0).icon.x, onObject.x);
    ASSERT_EQ(button(0).icon.y, onObject.y);
    // The unaffordable one refuses; nothing is paid or sent.
    pointAt(button(1).icon.x, button(1).icon.y);
    press();
    frame();
    EXPECT_EQ(level.stock[kResourceWood], 5u);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_TRUE(menu->isOpen());

    // One press on the affordable one: paid once, one job, menu closed. Had
    // the click stayed in the queue, the level would have taken it for a
    // click on the object with an order and called the order back.
    pointAt(button(0).icon.x, button(0).icon.y);
    press();
    frame();
    EXPECT_EQ(level.stock[kResourceWood], 2u);
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].target, site);
    EXPECT_EQ(level.jobs[0].actionBit, 0x2u);
    EXPECT_TRUE(site->actionRunning);
    EXPECT_EQ(site->actionBit, 0x2u);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->chosenAction, 0u);
    EXPECT_EQ(queuedClicks(), 0u);

    // Later frames pay nothing more; the first order starts the level's time.
    frame();
    EXPECT_EQ(level.state, kLevelRunning);
    frame();
    EXPECT_EQ(level.stock[kResourceWood], 2u);
    EXPECT_LE(level.jobs.size(), 1u);
}

TEST_F(Menu, AnOrderNoWorkerCanReachIsPaidBack)
{
    // Without work cells no job can be queued for the chosen action.
    Offering* site = object(0x2 | 0x4);
    site->clearCells();
    level.rebuildOccupancy();
    site->desc(0x2).cost[kResourceFood] = 4;
    level.stock[kResourceFood] = 4;
    menu->open(site);
    menu->update(0.25f);
    pointAt(button(0).icon.x, button(0).icon.y);
    press();
    frame();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(level.stock[kResourceFood], 4u);
    EXPECT_FALSE(site->actionRunning);
    EXPECT_TRUE(level.jobs.empty());
}

TEST(MenuWithoutData, OpensAndClosesWithNoAtlasNoLevelAndNoCursor)
{
    velmara::test::SoundRecorder sounds;
    ActionMenu menu;
    Offering site(velmara::test::cell(10, 12));
    site.mask = 0x2;
    site.desc(0x2);
    menu.open(&site);
    menu.update(0.5f);
    EXPECT_EQ(menu.buttons[0].action, 0x2u);
    EXPECT_EQ(menu.hoveredAction, 0u);
    menu.draw();  // without a renderer: nothing
    menu.close();
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(sounds.count(kClose), 1);
    menu.open(nullptr);
    EXPECT_FALSE(menu.isOpen());
}

TEST_F(Menu, APressOnTheMainBarsMenuButtonNeverReachesTheObjectUnderIt)
{
    files.atlas("interface/common", 10, {32, 32}, {{2, {140, 50}}, {3, {140, 50}}, {4, {140, 50}}, {5, {140, 50}}});
    auto* bar = new MainBar();
    const velmara::ui::Point at = bar->menuButton->getAbsolutePosition();
    const velmara::ui::Point onButton{at.x + bar->menuButton->size.width / 2, at.y + bar->menuButton->size.height / 2};
    const uint32_t index = LevelGrid::screenToCell(onButton.x, onButton.y);
    ASSERT_LT(index, LevelGrid::kCellCount) << "the button lies over the map";
    Offering* site = object(0x2 | 0x4, 600, 400, index);
    site->desc(0x2).cost[kResourceWood] = 3;
    level.stock[kResourceWood] = 5;
    pointAt(onButton.x, onButton.y);

    // The level's screen frame: the bar before the level. The press and
    // its release are the button's.
    auto barFrame = [&] {
        bar->updateFromLevel(0.04f, onButton);
        frame();
    };
    barFrame();  // hovered
    press();
    barFrame();
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    barFrame();
    EXPECT_EQ(sounds.count("sound/button_push.ogg"), 1);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(level.stock[kResourceWood], 5u);

    // Without the bar the same press is the object's.
    press();
    frame();
    EXPECT_EQ(menu->object, site);
    bar->release();
}

} // namespace
