// The player's mouse on the level, through this frame's mouse events:
// orders given, refused, cancelled and paid back; drops taken by passing
// over them; ghosts kicked; what the cursor shows.
#include "engine/input/Mouse.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/level/LevelBuilding.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ContextButton.h"
#include "game/ui/DropLabels.h"
#include "game/ui/ObjectHint.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/ui/TradePanel.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::pixelOf;
namespace mouse = velmara::input::mouse;

namespace {

// An object whose offer and action records a test sets.
class Orderable : public LevelObject {
public:
    explicit Orderable(uint32_t index) : LevelObject(index, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        for (unsigned i = 0; i < 11; ++i) {
            if (g_actionBits[i] == bit)
                return &descs[i];
        }
        return defaultActionDesc();
    }
    uint32_t getActionMask() const override { return mask; }
    ActionDesc& desc(uint32_t bit)
    {
        for (unsigned i = 0; i < 11; ++i) {
            if (g_actionBits[i] == bit)
                return descs[i];
        }
        return descs[0];
    }

    uint32_t mask = 1;
    ActionDesc descs[11];
};

// A building that offers only trading, one prayer at its price.
class Shop : public LevelBuildingShopping {
public:
    explicit Shop(uint32_t index) : LevelBuildingShopping(Footprint{1, 1}) { cellIndex = index; }
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        return bit == 512 ? &trade : defaultActionDesc();
    }
    uint32_t getActionMask() const override { return 512; }
    uint32_t getShopActions() const override { return 0x40; }
    const ActionDesc* getShopActionDesc(uint32_t bit) const override
    {
        return bit == 0x40 ? &trade : defaultActionDesc();
    }
    ActionDesc trade;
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

std::string events()
{
    std::string text;
    for (const ScenarioEvent& event : *g_scenarioEvents)
        text += std::to_string(event.kind) + ":" + event.parameter.c_str() + " ";
    g_scenarioEvents->clear();
    return text;
}

std::string stockOf(const Level& level)
{
    std::string text;
    for (uint32_t amount : level.stock)
        text += std::to_string(amount) + " ";
    return text;
}

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse::resetState();
        createScenarioEvents();
        savedBalance = g_balance;
        g_dropPickCooldown = 0.0f;
        g_actionMenu = &menu;
        g_tradePanel = &panel;
        g_objectHint = &hint;
        g_dropLabels = &labels;
        // A drop's frame: 32 x 32 pixels from its position.
        velmara::video::AtlasFrame& frame = dropAtlas.frames()[0];
        frame.left = 0;
        frame.top = 0;
        frame.right = 32;
        frame.bottom = 32;
        frame.width = 32;
        frame.height = 32;
        level.camera = LevelCamera{0.5f, 0.5f};
        level.start();
        events();
        worker = new LevelWorker(cell(8, 12));
        worker->level = &level;
        worker->state = kWorkerIdle;
        level.workers.push_back(worker);
    }
    void TearDown() override
    {
        g_actionMenu = nullptr;
        g_tradePanel = nullptr;
        g_objectHint = nullptr;
        g_dropLabels = nullptr;
        g_balance = savedBalance;
        deleteScenarioEvents();
        mouse::resetState();
    }

    // A 1x1 object at the cell with work cells all round, on the map.
    template <typename T = Orderable>
    T* place(uint32_t index)
    {
        T* object = new T(index);
        object->cellIndex = index;
        object->footprint = Footprint{1, 1};
        const WorkCell cells[] = {workCell(1, 0, 1), workCell(0, 1, 2), workCell(-1, 0, 3), workCell(0, -1, 4)};
        object->insertCells(cells, 4);
        level.addObject(object);
        level.rebuildOccupancy();
        return object;
    }

    // The cursor point over a map pixel.
    LevelPoint cursorAt(const LevelPoint& map) const
    {
        return LevelPoint{map.x - level.cameraOffset().x, map.y};
    }
    LevelPoint cursorOnCell(uint32_t index) const { return cursorAt(pixelOf(index)); }

    void click(const LevelPoint& cursor, float seconds = 0.0f)
    {
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        level.handleInput(seconds, cursor, Level::kInputDrops | Level::kInputObjects);
    }

    LevelDrop* addDrop(uint32_t index, uint32_t kind, std::initializer_list<uint32_t> amounts)
    {
        DropContent content;
        content.kind = kind;
        uint32_t i = 0;
        for (uint32_t amount : amounts)
            content.amounts[i++] = amount;
        auto* drop = new LevelDrop(index, nullptr, 0.0f, content);
        drop->sprite.init(&dropAtlas);
        drop->update(LevelDrop::kFlightTime);  // landed, full size
        level.spawnDrop(drop);
        return drop;
    }
    LevelPoint cursorOnDrop(const LevelDrop* drop) const
    {
        return cursorAt(LevelPoint{drop->sprite.x + 5, drop->sprite.y + 5});
    }

    LevelGhost* addGhost(uint32_t index, uint32_t health)
    {
        auto* ghost = new LevelGhost(index);
        ghost->level = &level;
        ghost->lives = health;
        // Flying and fully there: a kick reaches it.
        ghost->state = kGhostFlying;
        ghost->opacity = 1.0f;
        level.ghosts.push_back(ghost);
        return ghost;
    }

    // Its one frame: width x height, drawn from (dx, dy) of the sprite.
    static void setFrame(velmara::video::TextureAtlas& atlas, int32_t dx, int32_t dy, int32_t width, int32_t height)
    {
        velmara::video::AtlasFrame& frame = atlas.frames()[0];
        frame = velmara::video::AtlasFrame{};
        frame.left = frame.top = 0;
        frame.right = frame.width = width;
        frame.bottom = frame.height = height;
        frame.offsetX = dx;
        frame.offsetY = dy;
    }

    BalanceData savedBalance;
    velmara::video::TextureAtlas dropAtlas;
    velmara::video::TextureAtlas tallAtlas;
    velmara::video::TextureAtlas palmAtlas;
    ActionMenu menu;
    TradePanel panel;
    ObjectHint hint;
    DropLabels labels;
    Level level;
    LevelWorker* worker = nullptr;
};

TEST_F(Input, AClickOnAnObjectWhoseOnlyOrderIsItsOwnWorkPlacesThatOrder)
{
    velmara::test::SoundRecorder sounds;
    Orderable* tree = place(cell(10, 12));
    tree->desc(1).cost[kResourceWood] = 3;
    level.stock[kResourceWood] = 5;
    click(cursorOnCell(tree->entranceCell()));
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);  // the click is used up
    EXPECT_TRUE(tree->actionRunning);
    EXPECT_EQ(tree->actionBit, 1u);
    EXPECT_EQ(level.stock[kResourceWood], 2u);
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].target, tree);
    EXPECT_EQ(level.hoverObject, nullptr);
    EXPECT_FALSE(menu.isOpen());

    // The click goes by the entrance cell: the object's own cell is not it.
    Orderable* shifted = place(cell(14, 12));
    shifted->cellShift = 1;
    click(cursorOnCell(shifted->cellIndex));
    EXPECT_FALSE(shifted->actionRunning);
    click(cursorOnCell(shifted->entranceCell()));
    EXPECT_TRUE(shifted->actionRunning);
}

TEST_F(Input, SeveralOrdersOpenTheMenuAndTradingAloneOpensThePanel)
{
    Orderable* site = place(cell(10, 12));
    site->mask = 2 | 4;
    click(cursorOnCell(site->entranceCell()));
    EXPECT_EQ(menu.object, site);
    EXPECT_EQ(level.hoverObject, site);
    EXPECT_FALSE(site->actionRunning);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);

    // A shop opens its offers even when it cannot pay one: the panel shows
    // their prices.
    Shop* shop = place<Shop>(cell(14, 12));
    shop->trade.cost[kResourceFood] = 2;
    click(cursorOnCell(shop->entranceCell()));
    EXPECT_FALSE(menu.isOpen() && menu.object == shop);
    EXPECT_EQ(panel.building, shop);
    EXPECT_EQ(level.hoverObject, shop);
    EXPECT_EQ(level.stock[kResourceFood], 0u);  // the panel's choice pays later
}

TEST_F(Input, AContextButtonPlacesItsOrderWhenTheStockCoversIt)
{
    velmara::test::SoundRecorder sounds;
    Orderable* temple = place(cell(10, 12));
    temple->mask = 64 | 128;
    temple->desc(64).cost[kResourceRock] = 4;
    temple->contextButton = new ContextButton();
    temple->contextButton->id = 64;
    velmara::ui::Button& button = *temple->contextButton->button;
    button.position = velmara::ui::Point{300, 100};
    button.size = velmara::ui::Size{40, 40};
    const LevelPoint onButton{339, 139};
    // Short by one: nothing happens, and nothing is paid.
    level.stock[kResourceRock] = 3;
    click(onButton);
    EXPECT_FALSE(temple->actionRunning);
    EXPECT_EQ(level.stock[kResourceRock], 3u);
    EXPECT_FALSE(menu.isOpen());
    level.stock[kResourceRock] = 4;
    // The button's look is still that of the frame before, when the pointer
    // was elsewhere: a click just off it is not the button's, nor is one at
    // a pointer that left it with the click.
    button.state = velmara::ui::Button::LOOK_HOVER;
    click(LevelPoint{340, 120});
    EXPECT_FALSE(temple->actionRunning);
    button.state = velmara::ui::Button::LOOK_NORMAL;
    click(onButton);  // the button is under the pointer now, wherever the cell
    EXPECT_TRUE(temple->actionRunning);
    EXPECT_EQ(temple->actionBit, 64u);
    EXPECT_EQ(level.stock[kResourceRock], 0u);
    EXPECT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(sounds.count("sound/dialog_close.ogg"), 1);
}

TEST_F(Input, AnOrderThatCannotBePaidOrReachedChangesNothing)
{
    Orderable* tree = place(cell(10, 12));
    tree->desc(1).cost[kResourceFood] = 6;
    level.stock[kResourceFood] = 5;
    click(cursorOnCell(tree->entranceCell()));
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(stockOf(level), "0 0 5 0 0 ");
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);

    // A menu choice paid later than it was offered: a short stock starts nothing.
    tree->mask = 2 | 4;
    tree->desc(2).cost[kResourceRock] = 1;
    EXPECT_FALSE(level.placeOrder(tree, 2));
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(stockOf(level), "0 0 5 0 0 ");
    EXPECT_TRUE(level.jobs.empty());

    // No work cell a worker can use: the order is withdrawn and paid back.
    tree->desc(1).cost[kResourceFood] = 2;
    tree->clearCells();
    EXPECT_FALSE(level.placeOrder(tree, 1));
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(stockOf(level), "0 0 5 0 0 ");
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(events(), "");

    // Without workers a click orders nothing.
    Orderable* other = place(cell(14, 12));
    level.workers.clear();
    delete worker;
    click(cursorOnCell(other->entranceCell()));
    EXPECT_FALSE(other->actionRunning);
}

TEST_F(Input, AClearedBlockerWhoseDropsAreStillComingOutTakesNoNewOrder)
{
    g_balance.objects.stonedam.second.yield[kResourceRock] = 10;
    LevelStoneDam* dam = place<LevelStoneDam>(cell(10, 12));
    dam->startAction(1);
    dam->completeAction();
    ASSERT_TRUE(dam->replaced);
    ASSERT_TRUE(dam->hasStoredOutput());
    const LevelPoint cursor = cursorOnCell(dam->entranceCell());
    EXPECT_EQ(level.getCursorKind(cursor), 0);
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverColor, 0u);
    // The click would have sent a worker to clear it a second time, for a
    // second yield that no longer reaches the map.
    click(cursor);
    EXPECT_FALSE(dam->actionRunning);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_EQ(dam->output[kResourceRock], 10u);
}

TEST_F(Input, ClickingAnOrderedObjectCancelsItAndRefundsTheCostExactly)
{
    Orderable* tree = place(cell(10, 12));
    tree->desc(1).cost[kResourceRock] = 7;
    tree->desc(1).cost[kResourceMana] = 4294967295u;
    level.stock[kResourceRock] = 10;
    level.stock[kResourceMana] = 4294967295u;
    const LevelPoint cursor = cursorOnCell(tree->entranceCell());
    click(cursor);
    ASSERT_TRUE(tree->actionRunning);
    EXPECT_EQ(stockOf(level), "3 0 0 0 0 ");
    events();

    click(cursor);
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_FALSE(level.isObjectEngaged(tree));
    EXPECT_EQ(stockOf(level), "10 0 0 0 4294967295 ");
    EXPECT_EQ(events(), "8: ");
    EXPECT_EQ(tree->count(), 1u);  // only the map holds it again

    // Ordered again; once its worker works, a click changes nothing.
    click(cursor);
    ASSERT_EQ(level.jobs.size(), 1u);
    worker->assign(level.jobs[0]);
    level.jobs[0].clear();
    level.jobs.clear();
    worker->state = kWorkerWorking;
    events();
    click(cursor);
    EXPECT_TRUE(tree->actionRunning);
    EXPECT_EQ(stockOf(level), "3 0 0 0 0 ");
    EXPECT_EQ(worker->job.target, tree);
    EXPECT_EQ(events(), "");

    // While it is still walking there, the order can be taken back.
    worker->state = kWorkerWalkingToJob;
    click(cursor);
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(worker->state, kWorkerIdle);
    EXPECT_EQ(worker->job.target, nullptr);
    EXPECT_EQ(stockOf(level), "10 0 0 0 4294967295 ");
}

TEST_F(Input, PassingOverDropsTakesOneAfterEachCooldown)
{
    velmara::test::SoundRecorder sounds;
    const uint32_t where = cell(10, 12);
    LevelDrop* a = addDrop(where, 0, {5});
    LevelDrop* b = addDrop(where, 0, {0, 2});
    LevelDrop* c = addDrop(where, 5, {});
    EXPECT_EQ(events(), "5:0 5:0 5:0 ");
    EXPECT_EQ(sounds.count("sound/drop.ogg"), 3);
    const LevelPoint cursor = cursorOnDrop(a);

    // No click is needed; the newest drop under the cursor goes first.
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_TRUE(c->released);
    EXPECT_FALSE(b->released);
    EXPECT_EQ(events(), "6:5 : 0 0 0 0 0 ");
    EXPECT_EQ(sounds.count("sound/drop_take.ogg"), 1);
    // An effect drop fades by itself: gone a quarter second later.
    EXPECT_FLOAT_EQ(c->alpha, 1.0f);
    c->update(0.25f);
    EXPECT_LE(c->alpha, 1.1920929e-7f);

    level.handleInput(0.05f, cursor, Level::kInputDrops);
    EXPECT_FALSE(b->released);
    level.handleInput(0.05f, cursor, Level::kInputDrops);
    EXPECT_TRUE(b->taken);  // a resource drop is hidden at once
    EXPECT_EQ(b->sprite.alpha, 0u);
    EXPECT_FALSE(b->released);  // until its label has flown
    EXPECT_EQ(events(), "6:0 : 0 2 0 0 0 ");
    level.handleInput(0.1f, cursor, Level::kInputDrops);
    EXPECT_TRUE(a->taken);
    EXPECT_EQ(events(), "6:0 : 5 0 0 0 0 ");
    labels.update(1.0f);
    EXPECT_TRUE(a->released);
    EXPECT_TRUE(b->released);

    // What they carry reaches the stock and the effect slots.
    level.applyDropEffect(a->content);
    level.applyDropEffect(b->content);
    level.applyDropEffect(c->content);
    EXPECT_EQ(stockOf(level), "5 2 0 0 0 ");
    EXPECT_EQ(level.effects[0].kind, 5u);
    EXPECT_EQ(events(), "8: 8: ");

    // Mode 1 takes no drop when the bit for drops is missing.
    LevelDrop* d = addDrop(where, 0, {1});
    level.handleInput(1.0f, cursor, Level::kInputObjects);
    EXPECT_FALSE(d->released);
}

TEST_F(Input, AStoredOutputReleasedInBatchesIsTakenBatchByBatch)
{
    g_balance.objects.drop = DropKind{5, 2.0f, 5};
    Orderable* quarry = place(cell(10, 12));
    const uint32_t amounts[kResourceCount] = {7, 0, 0, 0, 0};
    quarry->addOutput(amounts);
    uint32_t taken = 0;
    for (int frame = 0; frame < 50 && quarry->hasStoredOutput(); ++frame) {
        LevelDrop* drop = quarry->releaseOutputDrop();
        quarry->update(1.0f);
        if (drop == nullptr)
            continue;
        drop->sprite.init(&dropAtlas);
        drop->update(LevelDrop::kFlightTime);
        level.spawnDrop(drop);
        level.handleInput(1.0f, cursorOnDrop(drop), Level::kInputDrops);
        labels.update(1.0f);
        ASSERT_TRUE(drop->released);
        level.applyDropEffect(drop->content);
        ++taken;
    }
    EXPECT_EQ(taken, 2u);  // 5, then 2
    EXPECT_EQ(level.stock[kResourceRock], 7u);
    EXPECT_NE(events().find("5:" + std::to_string(quarry->cellIndex)), std::string::npos);
}

TEST_F(Input, AGhostTakesTheClickBeforeTheObjectBehindIt)
{
    velmara::test::SoundRecorder sounds;
    g_balance.ghosts.user_kick_power = 2;
    g_balance.ghosts.normal.bound_radius = 30.0f;
    g_balance.ghosts.normal.mana = 9;
    Orderable* tree = place(cell(10, 12));
    LevelGhost* ghost = addGhost(tree->entranceCell(), 3);
    const LevelPoint cursor = cursorAt(ghost->tileToScreen());
    EXPECT_EQ(level.getCursorKind(cursor), 2);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    EXPECT_EQ(level.getCursorKind(cursor), 3);
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(ghost->lives, 1u);
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(mouse::g_buttonEvents.count, 0u);
    EXPECT_EQ(sounds.count("sound/baton_flash.ogg"), 1);
    EXPECT_TRUE(level.drops.empty());

    click(cursor);
    EXPECT_EQ(ghost->lives, 0u);
    EXPECT_EQ(level.statistics[10], 1u);
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops[0]->content.kind, 0u);
    EXPECT_EQ(level.drops[0]->content.amounts[kResourceMana], 9u);
    EXPECT_EQ(events(), "5:0 ");
    // A ghost already destroyed still eats the click.
    click(cursor);
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(level.statistics[10], 1u);
    EXPECT_EQ(sounds.count("sound/baton_flash.ogg"), 2);
}

TEST_F(Input, AKickPrefersTheStrongestGhostItDestroysElseTheWeakest)
{
    g_balance.ghosts.normal.bound_radius = 30.0f;
    g_balance.ghosts.user_kick_power = 3;
    const uint32_t where = cell(10, 12);
    struct Case {
        std::vector<uint32_t> healths;
        size_t chosen;
    };
    const Case cases[] = {
        {{5, 2, 3}, 2},  // 3 and 2 fall to one kick: the stronger
        {{5, 4}, 1},     // none falls: the weaker
        {{0, 4}, 1},     // a destroyed ghost gives way
        {{4, 0}, 0},     // and never replaces one
        {{1, 6}, 0},     // one that falls beats one that does not
        {{6, 1}, 1},
    };
    for (const Case& test : cases) {
        for (LevelGhost* ghost : level.ghosts)
            delete ghost;
        level.ghosts.clear();
        for (uint32_t health : test.healths)
            addGhost(where, health);
        const LevelPoint point = level.ghosts[0]->tileToScreen();
        EXPECT_EQ(level.findGhostToHit(point), level.ghosts[test.chosen]) << test.healths[0] << "," << test.healths[1];
        EXPECT_EQ(level.findGhostAt(point), level.ghosts[test.chosen]);
    }
}

TEST_F(Input, TheCursorTellsWhatAClickWouldDo)
{
    Orderable* tree = place(cell(10, 12));
    const LevelPoint onTree = cursorOnCell(tree->cellIndex);
    EXPECT_EQ(level.getCursorKind(onTree), 1);
    EXPECT_EQ(level.getCursorKind(cursorOnCell(cell(16, 14))), 0);
    // Far off the map, in any direction.
    EXPECT_EQ(level.getCursorKind(LevelPoint{100000, 100000}), 0);
    EXPECT_EQ(level.getCursorKind(LevelPoint{-100000, -5000}), 0);
    tree->mask = 0;
    EXPECT_EQ(level.getCursorKind(onTree), 0);
    tree->startAction(4);
    EXPECT_EQ(level.getCursorKind(onTree), 1);
    tree->cancelAction();
    tree->mask = 1;
    tree->decoration = true;
    EXPECT_EQ(level.getCursorKind(onTree), 0);
    tree->decoration = false;

    // A drop over it shows the plain cursor.
    LevelDrop* drop = addDrop(tree->cellIndex, 0, {1});
    EXPECT_EQ(level.getCursorKind(cursorOnDrop(drop)), 0);

    // While the hint restricts input, only the hinted object counts.
    level.hintRestriction = true;
    EXPECT_EQ(level.getCursorKind(onTree), 0);
    hint.targetObject = tree;
    hint.alpha = 1.0f;
    EXPECT_EQ(level.getCursorKind(onTree), 1);
    level.hintRestriction = false;

    level.state = kLevelCompletionImage;
    EXPECT_EQ(level.getCursorKind(onTree), 0);
}

TEST_F(Input, AnObjectIsTakenWhereverItsPictureStandsAndThePointerSaysSo)
{
    // A temple's size: 3 x 3 cells, its picture rising 300 pixels above
    // the front corner of its entrance cell, 328 wide about that cell.
    Orderable* temple = place(cell(14, 16));
    temple->footprint = Footprint{3, 3};
    temple->mainSprite = new velmara::video::Sprite(&tallAtlas);
    temple->moveToCell(temple->cellIndex);
    setFrame(tallAtlas, -180, -300, 328, 313);
    level.rebuildOccupancy();
    const GridPoint front = LevelGrid::cellToScreen(temple->entranceCell());
    const auto at = [&](int32_t dx, int32_t dy) { return cursorAt(LevelPoint{front.x + dx, front.y + dy}); };
    // The footprint's middle, the roof over its back corner: the pointer
    // promises the order and the click gives it.
    for (const LevelPoint body : {at(-48, -75), at(-48, -250)}) {
        EXPECT_EQ(level.getCursorKind(body), 1) << body.x << "," << body.y;
        level.handleInput(0.0f, body, Level::kInputDrops | Level::kInputObjects);
        EXPECT_EQ(level.hoverObject, temple) << "the highlight shows what a click takes";
    }
    // Above its picture, beside it, in front of it: nothing.
    for (const LevelPoint off : {at(-48, -310), at(160, -120), at(-60, 20)})
        EXPECT_EQ(level.getCursorKind(off), 0) << off.x << "," << off.y;
    click(at(-48, -250));
    EXPECT_TRUE(temple->actionRunning);
    click(at(-48, -250));
    EXPECT_FALSE(temple->actionRunning) << "a second click takes the order back";

    // A tall thing in front stands over the temple's wall: it takes the
    // point, and a decoration there does not.
    Orderable* palm = place(cell(14, 17));
    palm->mainSprite = new velmara::video::Sprite(&palmAtlas);
    palm->moveToCell(palm->cellIndex);
    setFrame(palmAtlas, -96, -189, 160, 202);
    level.sortForDrawing();
    const LevelPoint wall = at(-60, -60);
    level.handleInput(0.0f, wall, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverObject, palm);
    palm->decoration = true;
    level.handleInput(0.0f, wall, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverObject, temple);

    // Over a thing's entrance cell the temple's roof, drawn there, takes
    // the click.
    Orderable* behind = place(cell(11, 13));
    const LevelPoint onBehind = cursorOnCell(behind->entranceCell());
    ASSERT_TRUE(temple->showsAt(level.mapPoint(onBehind)));
    click(onBehind);
    EXPECT_FALSE(behind->actionRunning);
    EXPECT_TRUE(temple->actionRunning);
    click(onBehind);

    // Out of the workers' reach neither the pointer nor a click gives
    // anything.
    temple->hideContextButton = true;
    EXPECT_EQ(level.getCursorKind(at(-48, -75)), 0);
    click(at(-48, -75));
    EXPECT_FALSE(temple->actionRunning);
}

TEST_F(Input, TheHintRestrictsClicksAndAWonLevelIgnoresThem)
{
    Orderable* hut = place(cell(10, 12));
    Orderable* other = place(cell(14, 12));
    level.hintRestriction = true;
    click(cursorOnCell(hut->entranceCell()));
    EXPECT_FALSE(hut->actionRunning);  // the hint is hidden: nothing may be picked
    hint.targetObject = hut;
    hint.alpha = 1.0f;
    click(cursorOnCell(other->entranceCell()));
    EXPECT_FALSE(other->actionRunning);
    click(cursorOnCell(hut->entranceCell()));
    EXPECT_TRUE(hut->actionRunning);

    // A drop hint lets only its drop be taken.
    LevelDrop* first = addDrop(cell(16, 14), 0, {1});
    LevelDrop* hinted = addDrop(cell(18, 14), 0, {2});
    hint.targetDrop = hinted;
    level.handleInput(1.0f, cursorOnDrop(first), Level::kInputDrops);
    EXPECT_FALSE(first->released);
    level.handleInput(1.0f, cursorOnDrop(hinted), Level::kInputDrops);
    EXPECT_TRUE(hinted->taken);
    level.hintRestriction = false;

    level.state = kLevelCompletionImage;
    const LevelPoint cursor = cursorOnCell(other->entranceCell());
    click(cursor);
    EXPECT_FALSE(other->actionRunning);
    EXPECT_EQ(mouse::g_buttonEvents.count, 1u);  // not the level's to take
}

TEST_F(Input, TheHoveredObjectIsLitByWhetherAnOrderCanBeGiven)
{
    Orderable* tree = place(cell(10, 12));
    tree->desc(1).cost[kResourceWood] = 1;
    const LevelPoint cursor = cursorOnCell(tree->entranceCell());
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverObject, tree);
    EXPECT_EQ(level.hoverColor, Level::kHoverInactive);
    level.stock[kResourceWood] = 1;
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverColor, Level::kHoverActive);
    level.queueJobs(tree, 1, 1);
    level.setHoverObject(tree);
    EXPECT_EQ(level.hoverColor, Level::kHoverInactive);  // engaged
    tree->startAction(1);
    level.setHoverObject(tree);
    EXPECT_EQ(level.hoverColor, 0u);
    level.setHoverObject(nullptr);
    EXPECT_EQ(level.hoverObject, nullptr);
    EXPECT_EQ(level.hoverColor, 0u);
}

TEST_F(Input, TheLastHutWhoseOnlyOrderIsItsForbiddenTearDownIsNotLitAsOrderable)
{
    // At the highest grade the hut offers only the tear-down, which the last
    // hut answers with the default record.
    level.maximumGrade[0] = 2;
    auto* hut = new LevelHut(cell(12, 12));
    hut->grade = 2;
    level.addObject(hut);
    ASSERT_EQ(hut->getActionMask(), 256u);
    ASSERT_EQ(hut->getActionDesc(256), defaultActionDesc());
    const LevelPoint cursor = cursorOnCell(hut->entranceCell());
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverObject, hut);
    EXPECT_EQ(level.hoverColor, Level::kHoverInactive);
    EXPECT_EQ(level.getAvailableActions(hut, 256), 0u);
    click(cursor);
    EXPECT_FALSE(hut->actionRunning);
    EXPECT_TRUE(level.jobs.empty());

    // With a second hut standing it may go.
    auto* other = new LevelHut(cell(16, 12));
    other->grade = 1;
    level.addObject(other);
    ASSERT_NE(hut->getActionDesc(256), defaultActionDesc());
    level.handleInput(0.0f, cursor, Level::kInputDrops | Level::kInputObjects);
    EXPECT_EQ(level.hoverObject, hut);
    EXPECT_EQ(level.hoverColor, Level::kHoverActive);
}

} // namespace
