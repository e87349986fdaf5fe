// The level's model: its grids' links, start, the camera and the queries its
// objects and windows ask.
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

// Both grids store each neighbour as its cell index plus one, so 0 is free to mean that there is
// no neighbour. The neighbours run in the order up, right, down, left. Every link is checked
// against the cell arithmetic, and cost and distance must start at zero.
TEST(LevelModel, BothGridsLinkEveryCellToItsFourNeighboursAndTheMapEdgeToNone)
{
    Level level;
    // The same checks run over unitsGrid and then secondGrid, because both are built alike.
    for (const NavigationRecord* grid : {level.unitsGrid, level.secondGrid}) {
        for (uint32_t i = 0; i < Level::kCellCount; ++i) {
            const GridCell cell = LevelGrid::cellFromIndex(i);
            // Offsets by slot: slot 0 is the row above, 1 the next column, 2 the row below, 3 the
            // previous column.
            const int32_t dx[] = {0, 1, 0, -1};
            const int32_t dy[] = {-1, 0, 1, 0};
            for (unsigned n = 0; n < NavigationRecord::kNeighbourCount; ++n) {
                const int32_t c = cell.column + dx[n];
                const int32_t r = cell.row + dy[n];
                // An edge cell must not be linked to cell 0 by way of an
                // invalid (column, row).
                const uint32_t expected = Level::isValidCell(c, r) ? LevelGrid::cellIndex(c, r) + 1 : 0;
                // The streamed index and slot name the failing cell and direction.
                EXPECT_EQ(grid[i].neighbours[n], expected) << i << " " << n;
            }
            EXPECT_EQ(grid[i].cost, 0);
            EXPECT_EQ(grid[i].distance, 0);
        }
    }
    // Cell 0 (17, 0): nothing above or left; cell 1 right; (17, 1) below.
    EXPECT_EQ(level.unitsGrid[0].neighbours[0], 0u);
    // Cell 1 stored plus one reads 2.
    EXPECT_EQ(level.unitsGrid[0].neighbours[1], 2u);
    EXPECT_EQ(level.unitsGrid[0].neighbours[2], LevelGrid::cellIndex(17, 1) + 1);
    EXPECT_EQ(level.unitsGrid[0].neighbours[3], 0u);
    // With no changes made, both speed factors start at 1.
    EXPECT_FLOAT_EQ(level.walkFactor, 1.0f);
    EXPECT_FLOAT_EQ(level.workFactor, 1.0f);
}

// Cell 0 lies at (17, 0), so row 0 has no cell at column 2. Cell 468 answers row 27, column 0: it
// is the first index of row 27, just after the last cell, 467, of row 26. Cell 82 is the second
// cell of its row.
TEST(LevelModel, TheGridForwardersAnswerAsTheGrid)
{
    EXPECT_TRUE(Level::isValidCell(17, 0));
    EXPECT_FALSE(Level::isValidCell(2, 0));
    EXPECT_FALSE(Level::isValidCell(-1, 5));
    EXPECT_EQ(Level::rowOfCell(467), 26);
    EXPECT_EQ(Level::rowOfCell(468), 27);
    EXPECT_EQ(Level::cellInRow(82), 1);
    EXPECT_EQ(Level::cellInRow(468), 0);
}

// Paying an exact match empties the stock. If any single resource is short, here the last one by
// 1, pay returns false and no resource is touched, so the check covers all five before anything is
// taken.
TEST(LevelModel, PayTakesTheWholeCostOrNothing)
{
    Level level;
    const uint32_t stock[5] = {5, 4, 3, 2, 1};
    std::copy(std::begin(stock), std::end(stock), level.stock);
    EXPECT_TRUE(level.pay(stock));
    for (uint32_t value : level.stock)
        EXPECT_EQ(value, 0u);

    std::copy(std::begin(stock), std::end(stock), level.stock);
    const uint32_t short1[5] = {5, 4, 3, 2, 2};
    EXPECT_FALSE(level.pay(short1));
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(level.stock[i], stock[i]);
    // Compared unsigned: a huge cost is never affordable.
    const uint32_t huge[5] = {0x80000000u, 0, 0, 0, 0};
    EXPECT_FALSE(level.pay(huge));
    EXPECT_EQ(level.stock[0], 5u);
}

// The offset is position times 1366 minus half the target width, and the clamp keeps it within [0,
// 1366 − width]. At width 1366 the band shrinks to the single point 0.5. At width 1024 it runs
// from 512/1366 to (1366 − 512)/1366. The global width is saved here and put back at the end so
// that later tests see its old value.
TEST(LevelModel, TheCameraStaysWithinTheMapAndOffsetsTheDrawing)
{
    const int32_t width = g_renderTargetWidth;
    Level level;
    g_renderTargetWidth = 1366;
    level.camera = {0.1f, 0.1f};
    level.clampCamera();
    EXPECT_FLOAT_EQ(level.camera.position, 0.5f);
    g_renderTargetWidth = 1024;
    level.camera = {0.0f, 0.1f};
    level.clampCamera();
    EXPECT_FLOAT_EQ(level.camera.position, 512.0f / 1366.0f);
    level.camera = {0.0f, 0.9f};
    level.clampCamera();
    EXPECT_FLOAT_EQ(level.camera.position, (1366.0f - 512.0f) / 1366.0f);
    // Inside the band the position is left alone.
    level.camera = {0.3f, 0.5f};
    level.clampCamera();
    EXPECT_FLOAT_EQ(level.camera.position, 0.3f);
    level.camera.position = 0.5f;
    // 0.5 × 1366 = 683, and half of 1024 is 512, so x is 171. The map never scrolls vertically, so
    // y is 0.
    EXPECT_EQ(level.cameraOffset().x, 683 - 512);
    EXPECT_EQ(level.cameraOffset().y, 0);
    // The static form works from a given camera value: at position 1.0 the offset is 1366 − 512.
    EXPECT_EQ(Level::cameraOffset(LevelCamera{1.0f, 0.0f}).x, 1366 - 512);
    g_renderTargetWidth = width;
}

// Each count has a case that must be left out: a chopped tree, a decoration tree, a whole hut and
// a decoration dry tree. Each count also has exactly one case that must be kept.
TEST(LevelModel, CountsLeaveOutDecorationsAndWhatNoLongerCounts)
{
    Level level;
    Tree* standing = new Palm01(1);
    Tree* chopped = new Palm02(2);
    chopped->chopped = true;
    Tree* painted = new Palm03(3);
    painted->decoration = true;
    LevelHut* ruined = new LevelHut(4);
    ruined->setRuined(true);
    LevelHut* whole = new LevelHut(5);
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(6);
    LevelStoneDam* dam = new LevelStoneDam(7);
    LevelRoadBlocker* paintedBlocker = new LevelDryTree(8);
    paintedBlocker->decoration = true;
    // The level takes every object through addObject, the same path a loaded level uses.
    for (LevelObject* object : std::initializer_list<LevelObject*>{standing, chopped, painted, ruined, whole, site,
                                                                   dam, paintedBlocker})
        level.addObject(object);
    EXPECT_EQ(level.countTrees(), 1u);
    EXPECT_EQ(level.countRuinedBuildings(), 1u);
    EXPECT_EQ(level.countPlacesUnderConstruction(), 1u);
    EXPECT_EQ(level.countRoadBlockers(), 1u);

    // A worker whose state is never set is the "waiting" case. The four workers pair that state
    // and idle with sick and not sick.
    LevelWorker* waiting = new LevelWorker(1);
    LevelWorker* sick = new LevelWorker(2);
    sick->state = kWorkerIdle;
    sick->sick = true;
    LevelWorker* sickAndWaiting = new LevelWorker(3);
    sickAndWaiting->sick = true;
    LevelWorker* idle = new LevelWorker(4);
    idle->state = kWorkerIdle;
    for (LevelWorker* worker : {waiting, sick, sickAndWaiting, idle})
        level.addWorker(worker);
    // One worker both sick and waiting is not taken away twice.
    EXPECT_EQ(level.countFreeWorkers(), 1u);
    EXPECT_EQ(level.countSickWorkers(), 2u);
}

// An object counts as engaged when it is the target of a queued job or of a worker's current job.
// A null object is never engaged.
TEST(LevelModel, AnObjectIsEngagedByAQueuedJobOrAWorkersTarget)
{
    Level level;
    LevelHut* queued = new LevelHut(1);
    LevelHut* targeted = new LevelHut(2);
    LevelHut* free = new LevelHut(3);
    level.addObject(queued);
    level.addObject(targeted);
    level.addObject(free);
    // The reference is taken by hand because the job is pushed straight into the list rather than
    // queued through the level.
    queued->addRef();
    level.jobs.push_back(LevelJob{queued, 64, 1});
    LevelWorker* worker = new LevelWorker(10);
    worker->job.assign(LevelJob{targeted, 64, 1});
    level.addWorker(worker);
    EXPECT_TRUE(level.isObjectEngaged(queued));
    EXPECT_TRUE(level.isObjectEngaged(targeted));
    EXPECT_FALSE(level.isObjectEngaged(free));
    EXPECT_FALSE(level.isObjectEngaged(nullptr));
}

TEST(LevelModel, APendingDropIsTheFirstUntakenDropOfItsSource)
{
    Level level;
    LevelHut* source = new LevelHut(1);
    level.addObject(source);
    EXPECT_EQ(level.findDropFrom(source), nullptr);
    EXPECT_FALSE(level.hasPendingDrop(source));
    LevelDrop* first = new LevelDrop(1, source, DropContent{});
    LevelDrop* second = new LevelDrop(1, source, DropContent{});
    // A drop with no source is put ahead of the others, so the search has to step past a drop that
    // doesn't match.
    level.drops.push_back(new LevelDrop(1, nullptr, DropContent{}));
    level.drops.push_back(first);
    level.drops.push_back(second);
    EXPECT_EQ(level.findDropFrom(source), first);
    EXPECT_TRUE(level.hasPendingDrop(source));
    // Only the first match is checked, so an untaken second drop doesn't make the source count as
    // pending.
    first->taken = true;
    // The first one is taken: a later drop of the same source does not count.
    EXPECT_FALSE(level.hasPendingDrop(source));
}

// The global scenario event list is created before the level starts and deleted at the end,
// because start posts an event to it.
TEST(LevelModel, StartClearsTheRecordAndTheTimersAndHoldsNegativeStockAtZero)
{
    createScenarioEvents();
    Level level;
    level.statistics[0] = 5;
    level.statistics[16] = 7;
    level.objectsNotified = true;
    // The fields are kind, elapsed and duration. After start they must read 0, 0 and 1.
    level.effects[1] = DropEffect{3, 2.0f, 8.0f};
    // A negative starting amount becomes 0 in the unsigned stock, while a positive one is copied
    // across.
    level.startingStock[0] = -4;
    level.startingStock[1] = 12;
    level.start();
    for (uint32_t value : level.statistics)
        EXPECT_EQ(value, 0u);
    // Start's own frame takes the player's input once: the exchangers are
    // notified afresh.
    EXPECT_TRUE(level.objectsNotified);
    EXPECT_FLOAT_EQ(level.idleHintTimer, 5.0f);
    for (const DropEffect& effect : level.effects) {
        EXPECT_EQ(effect.kind, 0u);
        EXPECT_EQ(effect.elapsed, 0.0f);
        EXPECT_EQ(effect.duration, 1.0f);
    }
    EXPECT_EQ(level.stock[0], 0u);
    EXPECT_EQ(level.stock[1], 12u);
    // No sound driver: no instances, and starting them is skipped.
    EXPECT_EQ(level.music, nullptr);
    ASSERT_FALSE(g_scenarioEvents->empty());
    // Start's event is the most recent one posted.
    EXPECT_EQ(g_scenarioEvents->back().kind, uint32_t(kEventLevelStart));
    deleteScenarioEvents();
}

// The recorder is set up before the level so that it sees every instance. The level lives in an
// inner scope so that it is destroyed before the scenario events are deleted.
TEST(LevelModel, StartPlaysTheMusicOnceAndLoopsTheAmbientSoundsWithinTheirRanges)
{
    velmara::test::SoundRecorder sounds;
    createScenarioEvents();
    {
        Level level;
        level.musicFile = "music/level.ogg";
        // The fields are path, pan and volume. The sea's pan is below −1 and its volume above 1,
        // the wind's pan is above 1 and its volume below 0, and slot 2 is left empty.
        level.ambientSounds[0] = AmbientSound{"sound/sea.ogg", -3.0f, 2.5f};
        level.ambientSounds[1] = AmbientSound{"sound/birds.ogg", 0.25f, 0.5f};
        level.ambientSounds[3] = AmbientSound{"sound/wind.ogg", 1.5f, -1.0f};
        level.start();

        ASSERT_NE(level.music, nullptr);
        EXPECT_EQ(sounds.last("music/level.ogg"), level.music);
        EXPECT_EQ(level.music->group, 0u);
        // The music plays once and doesn't loop.
        EXPECT_EQ(level.music->playing.load(), 1);
        EXPECT_EQ(level.music->loop.load(), 0);

        // Each ambient sound loops in the effects' group, its pan held to
        // -1..1 and its volume to 0..1; an empty slot makes none.
        const struct {
            const char* path;
            float pan;
            float volume;
        } expected[] = {{"sound/sea.ogg", -1.0f, 1.0f}, {"sound/birds.ogg", 0.25f, 0.5f}, {nullptr, 0, 0},
                        {"sound/wind.ogg", 1.0f, 0.0f}};
        for (unsigned i = 0; i < Level::kAmbientCount; ++i) {
            // SCOPED_TRACE adds the slot number to any failure inside the loop.
            SCOPED_TRACE(i);
            velmara::sound::Instance* instance = level.ambientInstances[i];
            if (expected[i].path == nullptr) {
                EXPECT_EQ(instance, nullptr);
                continue;
            }
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(sounds.last(expected[i].path), instance);
            EXPECT_EQ(instance->group, 1u);
            EXPECT_EQ(instance->playing.load(), 1);
            EXPECT_EQ(instance->loop.load(), 1);
            EXPECT_EQ(instance->volume.load(), expected[i].volume);
            // Ambient instances have to be the placed 2D kind, since only that kind carries a pan.
            auto* placed = dynamic_cast<velmara::sound::Instance2D*>(instance);
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->pan.load(), expected[i].pan);
        }
        // One music instance plus three ambient instances make 4.
        EXPECT_EQ(sounds.played().size(), 4u);

        // A second start lets the old instances go and makes new ones.
        level.start();
        // Each path has now been played twice, and the level keeps the newest instance.
        EXPECT_EQ(sounds.count("music/level.ogg"), 2);
        EXPECT_EQ(sounds.count("sound/sea.ogg"), 2);
        EXPECT_EQ(sounds.last("sound/sea.ogg"), level.ambientInstances[0]);
    }
    deleteScenarioEvents();
}

} // namespace
