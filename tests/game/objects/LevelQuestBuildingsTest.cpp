// The repairable quest buildings over the data set: a ruined statue
// repaired through its button's order by a worker, the button's state, the
// four stage frames and their crossfades, the bridge's level-file values
// and the intact bridge units cross, the pump's cells and the tree of
// love's sparkles.
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "game/level/SpriteDrawing.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ContextButton.h"
#include "tests/game/objects/LevelFileFixture.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;
namespace mouse = velmara::input::mouse;

namespace {

#ifdef RUVO_DATA_DIR

// Loads levels from LevelWriter files and reaches their objects through first<T>(); the helpers
// below add a shared level setup and a one-frame update and simulate.
class QuestBuildings : public testsupport::LevelFileFixture<LevelStatue> {
protected:
    // A level with plenty of wood and rock and a task that keeps it running.
    static LevelWriter writer()
    {
        LevelWriter file("lvl_quest");
        // The first two values are the starting wood and rock; the later checks expect 100 of
        // each.
        file.settings(100, 100, 0, 0, 0, 600);
        file.task("resource", "wood", 1000);
        return file;
    }
    // Advances the building one frame, update before simulate.
    static void tick(LevelBuilding& building)
    {
        building.update(kFrame);
        building.simulate(kFrame);
    }
};

TEST_F(QuestBuildings, ARuinedStatueIsRepairedThroughItsButtonsOrderByAWorker)
{
    LevelWriter file = writer();
    file.object("building", cell(8, 10)).set("type", "hut").set("grade", 1ll);
    file.object("building", cell(14, 13)).set("type", "statue").set("destroyed", "true");
    file.worker(cell(10, 11));
    file.task("quest", "restore_berrier", 1);
    file.task("quest", "repair_all_objects", 1);
    load(file);
    auto* statue = first<LevelStatue>();
    ASSERT_NE(statue, nullptr);
    ASSERT_TRUE(statue->ruined);
    // A ruined statue offers only repair (64), and its context button carries that bit.
    EXPECT_EQ(statue->getActionMask(), 64u);
    ASSERT_NE(statue->contextButton, nullptr);
    EXPECT_EQ(statue->contextButton->id, 64u);
    EXPECT_EQ(statue->contextButton->firstColour, 0xFF70B8FFu);
    EXPECT_EQ(statue->contextButton->secondColour, 0xFF6A4A2Bu);
    // The tasks "restore_berrier" (778) and "repair_all_objects" (782).
    const auto progressOf = [&](uint32_t code) {
        for (const LevelTask& task : level.tasks)
            if (task.code == code)
                return int(task.progress);
        return -1;
    };
    frame();
    EXPECT_FALSE(statue->hideContextButton);
    // With 100 of each resource and a worker, the repair button shows and is enabled.
    EXPECT_TRUE(statue->contextButton->button->enabled);
    EXPECT_EQ(progressOf(778), 0);
    EXPECT_EQ(progressOf(782), 0);

    // A click on the statue places its button's order and pays for it.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    // The pixel of the statue's entrance cell is turned into a screen point by subtracting the
    // camera's x offset.
    const LevelPoint map = velmara::test::pixelOf(statue->entranceCell());
    level.handleInput(0.0f, LevelPoint{map.x - level.cameraOffset().x, map.y},
                      Level::kInputDrops | Level::kInputObjects);
    ASSERT_TRUE(statue->actionRunning);
    EXPECT_EQ(statue->actionBit, 64u);
    // The order pays for the repair at once and drops the grade to 0 while the work runs.
    EXPECT_EQ(statue->grade, 0u);
    const ActionDesc& repair = g_balance.objects.statue.repair;
    EXPECT_EQ(level.stock[kResourceWood], 100u - repair.cost[kResourceWood]);
    EXPECT_EQ(level.stock[kResourceRock], 100u - repair.cost[kResourceRock]);

    // The worker walks there and repairs it; its pictures go through the
    // four stages.
    std::vector<uint32_t> shown{statue->mainFrames.current};
    // Runs up to 30 x 120 frames until the statue is repaired, noting each change of main frame.
    for (int n = 0; n < 30 * 120 && statue->ruined; ++n) {
        frame();
        if (statue->mainFrames.current != shown.back())
            shown.push_back(statue->mainFrames.current);
    }
    ASSERT_FALSE(statue->ruined);
    // The frames step through the four stages in order, 0 to 3.
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(statue->grade, 1u);
    // A repaired statue stands at grade 1 with full lives, offers nothing and has no context
    // button.
    EXPECT_FLOAT_EQ(statue->lives, float(statue->maxLives));
    EXPECT_EQ(statue->getActionMask(), 0u);
    EXPECT_EQ(statue->contextButton, nullptr);
    EXPECT_GE(sounds.count("sound/construct_repair_loop.ogg"), 1);
    // The quest tasks count the repair only on the frame after it.
    frame();
    EXPECT_EQ(progressOf(778), 1);
    EXPECT_EQ(progressOf(782), 1);
}

TEST_F(QuestBuildings, TheRepairButtonIsDisabledWhileTheStockOrTheFreeWorkersFallShort)
{
    LevelStatue* statue = add(1, true, cell(14, 13));
    ASSERT_NE(statue->contextButton, nullptr);
    const ActionDesc& repair = g_balance.objects.statue.repair;
    // Steps the statue once so the button state is refreshed before it is read.
    const auto enabled = [&] {
        step(*statue);
        return statue->contextButton->button->enabled != 0;
    };
    EXPECT_FALSE(enabled()) << "no stock, no worker";
    // Stock equal to the repair cost is enough; the check fails only on a shortfall.
    for (uint32_t i = 0; i < kResourceCount; ++i)
        level.stock[i] = repair.cost[i];
    EXPECT_FALSE(enabled()) << "no worker";
    auto* worker = new LevelWorker(cell(10, 11));
    // The worker is pushed straight into level.workers, already idle.
    worker->state = kWorkerIdle;
    level.workers.push_back(worker);
    EXPECT_TRUE(enabled());
    level.stock[kResourceWood] -= 1;
    EXPECT_FALSE(enabled()) << "a wood short";
    level.stock[kResourceWood] += 1;
    // A sick worker does not count as free, so the button is disabled.
    worker->sick = true;
    EXPECT_FALSE(enabled()) << "the only worker is sick";
    worker->sick = false;
    EXPECT_TRUE(enabled());
}

TEST_F(QuestBuildings, TheRepairStepsThroughTheFourFramesWithCrossfades)
{
    LevelStatue* statue = add(1, true, cell(14, 13));
    EXPECT_EQ(statue->mainFrames.current, 0u);
    // The table gives, for each progress, the current and previous stage frames and the fade. The
    // shadow frame follows the main one.
    statue->startAction(64);
    struct Stage {
        float progress;
        uint32_t current;
        uint32_t previous;
        float fade;
    };
    // At 0.4, 0.75 and 1.0 the previous frame equals the current one and the fade is 0.
    for (const Stage& stage : {Stage{0.1f, 0, 0, 0.0f}, Stage{0.25f, 1, 0, 0.07f / 0.15f}, Stage{0.4f, 1, 1, 0.0f},
                               Stage{0.6f, 2, 1, 0.09f / 0.15f}, Stage{0.75f, 2, 2, 0.0f},
                               Stage{0.95f, 3, 2, 0.1f / 0.15f}, Stage{1.0f, 3, 3, 0.0f}}) {
        statue->actionProgress = stage.progress;
        statue->refreshSprites();
        EXPECT_EQ(statue->mainFrames.current, stage.current) << stage.progress;
        EXPECT_EQ(statue->mainFrames.previous, stage.previous) << stage.progress;
        EXPECT_EQ(statue->shadowFrames.current, stage.current) << stage.progress;
        EXPECT_NEAR(statue->frameFade, stage.fade, 1e-4f) << stage.progress;
    }

    // The second sprite, drawn with the shadows, stays clear through a fade.
    velmara::test::RecordingRender2D render;
    statue->actionProgress = 0.6f;
    statue->refreshSprites();
    statue->draw(kLayerShadow);
    // Drawn twice in the shadow pass during a fade, the extra sprite is drawn at alpha 0 each
    // time.
    statue->draw(kLayerShadow);
    for (const auto& drawn : render.drawn) {
        if (drawn.sprite == statue->extraSprite) {
            EXPECT_EQ(drawn.alpha, 0u);
        }
    }

    // The ram's log and wheels fade as its body does.
    auto* ram = new LevelRam(cell(10, 12));
    level.addObject(ram);
    ram->ruined = true;
    ram->startAction(64);
    ram->actionProgress = 0.6f;
    ram->refreshSprites();
    render.drawn.clear();
    ram->draw(kLayerBody);
    std::vector<std::pair<uint32_t, uint8_t>> log;
    for (const auto& drawn : render.drawn)
        if (drawn.sprite == &ram->logSprite)
            log.emplace_back(drawn.frame, drawn.alpha);
    ASSERT_GT(ram->frameFade, 0.0f);
    // The log is drawn twice: the old frame 5 at 1 - fade and the new frame 6 at fade.
    EXPECT_EQ(log, (std::vector<std::pair<uint32_t, uint8_t>>{{5, alphaOf(1.0f - ram->frameFade)},
                                                                {6, alphaOf(ram->frameFade)}}));
    EXPECT_EQ(ram->wheelSprite.frameIndex, 10u);

    // The road lies in the ground pass, the bridge over the units, the
    // pump's water over the intact pump only.
    auto* road = new LevelRoad(cell(18, 14));
    auto* bridge = new LevelBridge(cell(20, 16), false, 0.0f);
    auto* pump = new LevelWaterPump(cell(10, 16));
    for (LevelObject* object : {static_cast<LevelObject*>(road), static_cast<LevelObject*>(bridge),
                                static_cast<LevelObject*>(pump)})
        level.addObject(object);
    // Built vertical and intact, the bridge shows frame 7.
    EXPECT_EQ(bridge->mainFrames.current, 7u) << "vertical, intact";
    // Clears the record, draws one layer and counts the draws of one sprite.
    const auto drawnIn = [&](uint32_t layer, LevelObject* object, const velmara::video::Sprite* sprite) {
        render.drawn.clear();
        object->draw(layer);
        return render.countOf(sprite);
    };
    EXPECT_EQ(drawnIn(kLayerBody, road, road->mainSprite), 0u);
    EXPECT_EQ(drawnIn(kLayerGround, road, road->mainSprite), 1u);
    EXPECT_EQ(drawnIn(kLayerBody, bridge, bridge->mainSprite), 0u);
    EXPECT_EQ(drawnIn(kLayerPostEffect, bridge, bridge->mainSprite), 1u);
    EXPECT_EQ(drawnIn(kLayerBody, pump, &pump->water), 1u);
    pump->ruined = true;
    // After ruining and refreshing, the pump no longer draws its water.
    pump->refreshSprites();
    EXPECT_EQ(drawnIn(kLayerBody, pump, &pump->water), 0u);
}

TEST_F(QuestBuildings, ABridgeReadsItsShiftAndCostAndSavesThemBack)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<building type='bridge' orientation='horizontal' shift='1.7' position='260' "
                                     "destroyed='true'/>"));
    LevelObject* object = LevelObject::create(document.first_child());
    auto* bridge = dynamic_cast<LevelBridge*>(object);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->horizontal, 1u);
    // The shift is read from 1.7 as 1.0.
    EXPECT_FLOAT_EQ(bridge->shift, 1.0f);
    // A horizontal bridge stands on 3 x 1 cells.
    EXPECT_EQ(bridge->footprint.width, 3u);
    EXPECT_EQ(bridge->footprint.height, 1u);
    EXPECT_EQ(bridge->mainSprite->offsetX, -60);
    EXPECT_EQ(bridge->mainSprite->offsetY, -15);
    const ActionDesc* repair = bridge->getActionDesc(64);
    // The repair record belongs to the bridge itself: the rate comes from the balance, and the
    // cost from the level file.
    EXPECT_EQ(repair, &bridge->repairRecord);
    EXPECT_FLOAT_EQ(repair->rate, g_balance.objects.bridge.repair.rate);
    for (uint32_t i = 0; i < kResourceCount; ++i)
        EXPECT_EQ(repair->cost[i], 0u) << "free without a cost child";
    // Ruined, the bridge writes destroyed=true and no grade, and writes no cost child when the
    // cost is zero.
    EXPECT_EQ(saved(*bridge),
              "<building type=\"bridge\" orientation=\"horizontal\" shift=\"1\" destroyed=\"true\" position=\"260\"/>");
    object->release();

    ASSERT_TRUE(document.load_string("<building type='bridge' orientation='up' shift='0.5' position='260'>"
                                     "<cost woods='5' mana='2'/></building>"));
    object = LevelObject::create(document.first_child());
    bridge = dynamic_cast<LevelBridge*>(object);
    ASSERT_NE(bridge, nullptr);
    // Orientation 'up' is read as vertical, 3 cells tall.
    EXPECT_EQ(bridge->horizontal, 0u);
    EXPECT_EQ(bridge->footprint.height, 3u);
    EXPECT_EQ(bridge->mainSprite->offsetX, 14);
    EXPECT_EQ(bridge->mainSprite->offsetY, -17);
    // The cost child's woods and mana fill the wood and mana costs.
    EXPECT_EQ(bridge->repairRecord.cost[kResourceWood], 5u);
    EXPECT_EQ(bridge->repairRecord.cost[kResourceMana], 2u);
    const std::string text = saved(*bridge);
    // Intact, it writes grade 1 and the vertical orientation, with the cost child inside.
    EXPECT_EQ(text, "<building type=\"bridge\" orientation=\"vertical\" shift=\"0.5\" grade=\"1\" position=\"260\">"
                    "<cost woods=\"5\" mana=\"2\"/></building>");
    object->release();
    // Read back, it saves the same.
    ASSERT_TRUE(document.load_string(text.c_str()));
    // Loading the saved text and saving again gives the same text.
    object = LevelObject::create(document.first_child());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(saved(*object), text);
    object->release();
}

TEST_F(QuestBuildings, ARepairedBridgeGivesWayToAnIntactOneThatUnitsCross)
{
    // A river down columns 12 and 13; the navigation leaves the deck open.
    LevelWriter file = writer();
    file.object("building", cell(18, 12)).set("type", "hut").set("grade", 1ll);
    file.object("building", cell(13, 12))
        .set("type", "bridge")
        .set("orientation", "horizontal")
        .set("destroyed", "true")
        .add("cost")
        .set("woods", 5ll);
    file.worker(cell(20, 14));
    load(file);
    // Blocks columns 12 and 13 on every row but 12, so the bridge's row is the only crossing.
    for (int32_t row = 0; row < LevelGrid::kRowCount; ++row)
        for (int32_t column : {12, 13})
            if (LevelGrid::isValidCell(column, row) && row != 12)
                level.blocked[LevelGrid::cellIndex(column, row)] = 1;
    level.rebuildOccupancy();
    auto* bridge = first<LevelBridge>();
    ASSERT_NE(bridge, nullptr);
    ASSERT_TRUE(bridge->ruined);
    std::vector<uint32_t> route;
    const uint32_t from = cell(20, 14);
    const uint32_t beyond = cell(8, 12);
    // The ruined bridge blocks its deck, so no route reaches the far shore.
    EXPECT_FALSE(level.findRouteToCell(from, beyond, route)) << "the ruined bridge stands on its deck";
    EXPECT_EQ(level.unitsGrid[cell(12, 12)].cost, 0u);

    // Placing the repair order takes the bridge's own 5 wood.
    ASSERT_TRUE(level.placeOrder(bridge, 64));
    EXPECT_EQ(level.stock[kResourceWood], 95u);
    // Keeps the ruined bridge alive so replaced can be read after it leaves the level.
    bridge->addRef();
    // Runs until the level's first bridge is no longer the ruined one.
    for (int n = 0; n < 30 * 120 && first<LevelBridge>() == bridge; ++n)
        frame();
    EXPECT_TRUE(bridge->replaced);
    bridge->release();
    auto* intact = first<LevelBridge>();
    ASSERT_NE(intact, nullptr);
    ASSERT_NE(intact, bridge);
    // The replacement is a new object on the same cell with the same orientation. It stands at
    // grade 1, offers nothing, shows frame 3 and is not visible.
    EXPECT_FALSE(intact->ruined);
    EXPECT_EQ(intact->grade, 1u);
    EXPECT_EQ(intact->horizontal, 1u);
    EXPECT_EQ(intact->cellIndex, cell(13, 12));
    EXPECT_EQ(intact->getActionMask(), 0u);
    EXPECT_EQ(intact->mainFrames.current, 3u);
    EXPECT_FALSE(intact->visible);
    // Its deck is passable, so the route crosses to the far shore.
    EXPECT_NE(level.unitsGrid[cell(12, 12)].cost, 0u);
    EXPECT_TRUE(level.findRouteToCell(from, beyond, route)) << "over the bridge to the far shore";
}

TEST_F(QuestBuildings, ThePumpStandsOnItsTroughRowAndThePumpCell)
{
    auto* pump = new LevelWaterPump(cell(14, 13));
    level.addObject(pump);
    level.rebuildOccupancy();
    for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 3; ++dx) {
            // The pump covers the whole first row and only the middle cell of the second.
            const bool covered = dy == 0 || dx == 1;
            EXPECT_EQ(pump->isFootprintCell(dx, dy), covered) << dx << "," << dy;
            // Footprint cells run left and up from the pump's cell.
            const uint32_t at = cell(14 - int32_t(dx), 13 - int32_t(dy));
            EXPECT_EQ(level.unitsGrid[at].cost == 0, covered) << dx << "," << dy;
        }
}

TEST_F(QuestBuildings, EveryKindsWorkCellsLieOutsideWhatItStandsOn)
{
    const std::vector<LevelBuilding*> kinds = {
        new LevelStatue(cell(14, 13)),      new LevelStatue2(cell(14, 13)),
        new LevelRoad(cell(14, 13)),        new LevelRam(cell(14, 13)),
        new LevelBarrier(cell(14, 13)),     new LevelWaterPump(cell(14, 13)),
        new LevelTreeOfLove(cell(14, 13)),  new LevelBridge(cell(14, 13), true, 0.0f),
        new LevelBridge(cell(14, 13), true, 0.5f), new LevelBridge(cell(14, 13), false, 1.0f),
    };
    for (LevelBuilding* kind : kinds) {
        // Each kind is alone in the level, so the occupancy shows only its own footprint.
        level.objects.clear();
        level.objects.push_back(kind);
        level.rebuildOccupancy();
        EXPECT_FALSE(kind->workCells.empty());
        for (const WorkCell& work : kind->workCells) {
            if (work.gridIndex >= Level::kCellCount) {
                ADD_FAILURE() << "a work cell off the map";
                continue;
            }
            // Every work cell must be passable. The saved text and the shift in the message
            // identify the failing kind and point.
            EXPECT_NE(level.unitsGrid[work.gridIndex].cost, 0u) << saved(*kind) << " " << work.shift.x << ","
                                                                 << work.shift.y;
        }
    }
    // The list is emptied before release so the level does not keep pointers to released objects.
    level.objects.clear();
    for (LevelBuilding* kind : kinds)
        kind->release();
}

TEST_F(QuestBuildings, CancellingTheTreeOfLovesRepairLeavesNoSparkles)
{
    auto* tree = new LevelTreeOfLove(cell(14, 13));
    level.addObject(tree);
    tree->ruined = true;
    tree->refreshSprites();
    // A zero maximum would mean the sparkle emitter did not load.
    ASSERT_GT(tree->sparkles.maxParticles, 0u) << "the emitter loaded";
    tree->startAction(64);
    // This repair plays no construction loop sound.
    EXPECT_EQ(sounds.count("sound/construct_repair_loop.ogg"), 0) << "the workers pray";
    // Steps the repair until it passes half way.
    while (tree->actionProgress <= 0.5f) {
        tree->progressAction(64, kFrame);
        tick(*tree);
    }
    EXPECT_EQ(tree->sparkles.active, 1u);
    EXPECT_GT(tree->sparkles.liveCount, 0u);
    // The glow uses the frame 4 after the main frame.
    EXPECT_EQ(tree->glow.frameIndex, 4u + tree->mainFrames.current);
    // Cancelling stops the sparkles, clears their particles and leaves the tree ruined with its
    // button.
    tree->cancelAction();
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(tree->sparkles.active, 0u);
    EXPECT_EQ(tree->sparkles.liveCount, 0u);
    EXPECT_TRUE(tree->ruined);
    EXPECT_NE(tree->contextButton, nullptr);

    // Past 0.85 of a repair the sparkles stop.
    tree->startAction(64);
    tree->actionProgress = 0.3f;
    tick(*tree);
    EXPECT_EQ(tree->sparkles.active, 1u);
    // At 0.9 the sparkles are off.
    tree->actionProgress = 0.9f;
    tick(*tree);
    EXPECT_EQ(tree->sparkles.active, 0u);
}

#endif

} // namespace
