// The general worker on a level: a chop from order to stump, loads carried
// home, rescue by a hut, huts bringing and sending away workers and their
// band frames, idle walks, sickness and cheering, and a job whose object
// leaves the map.
#include "engine/core/Random.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ruvo;
using velmara::test::cell;

namespace {

// Builds a work cell dx, dy cells from its object, at the middle of that cell, where the worker
// faces left (-1, 0).
WorkCell point(int32_t dx, int32_t dy, uint32_t priority)
{
    WorkCell work;
    work.shift = IntPoint{dx, dy};
    work.internalShift = velmara::Vector2{0.5f, 0.5f};
    work.direction = IntPoint{-1, 0};
    work.priority = priority;
    return work;
}

// The count is reset first, so the listed cells replace the data set's instead of being added
// after them.
template <unsigned N>
void setPoints(WorkCellList<N>& list, std::initializer_list<WorkCell> cells)
{
    list.count = 0;
    for (const WorkCell& cell : cells)
        list.append(cell);
}

// Neighbour links hold a cell index plus one, with zero marking an empty slot, so the search looks
// for b + 1.
bool neighbours(const Level& level, uint32_t a, uint32_t b)
{
    const auto& links = level.unitsGrid[a].neighbours;
    return std::find(std::begin(links), std::end(links), b + 1) != std::end(links);
}

class Workers : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        // The whole balance is copied so that every change a test makes to g_balance is undone in
        // TearDown.
        saved = g_balance;
        // A palm takes three seconds and gives 8 wood; a hut's build and
        // upgrade take one second.
        g_balance.objects.tree.action.rate = 1.0f / 3.0f;
        g_balance.objects.tree.second.yield[kResourceWood] = 8;
        // Palm and hut both get work cells one to the right (priority 1) and one below (priority
        // 2). The hut unloads one cell down and right, so a hut at (14, 12) unloads at (15, 13).
        setPoints(g_balance.objects.tree.points, {point(1, 0, 1), point(0, 1, 2)});
        g_balance.objects.hut.actions.build.rate = 1.0f;
        g_balance.objects.hut.actions.upgrade[0].rate = 1.0f;
        g_balance.objects.hut.actions.destroy[2].rate = 1.0f;
        setPoints(g_balance.objects.hut.points, {point(1, 0, 1), point(0, 1, 2)});
        setPoints(g_balance.objects.hut.unloading, {point(1, 1, 1)});
        level.state = kLevelRunning;
        level.maximumGrade[0] = 4;
    }
    void TearDown() override
    {
        level.clear();
        g_balance = saved;
        deleteScenarioEvents();
    }

    template <typename T>
    T* place(uint32_t index)
    {
        // Each object is moved to its cell before the level takes it.
        T* object = new T(index);
        object->moveToCell(index);
        level.addObject(object);
        return object;
    }
    LevelWorker* worker(uint32_t index, uint32_t state = kWorkerIdle)
    {
        // The state is written after addWorker, so the requested state stands whatever addWorker
        // set.
        auto* made = new LevelWorker(index);
        level.addWorker(made);
        made->state = state;
        return made;
    }
    void run(LevelWorker* w, uint32_t until, int frames = 900)
    {
        // Runs frames of 1/30 s, at most 900 (30 s), stopping early once the state is reached;
        // callers check whether it got there.
        for (int frame = 0; frame < frames && w->state != until; ++frame)
            level.dispatchWorkers(1.0f / 30.0f);
    }
    unsigned count(uint32_t state) const
    {
        return unsigned(std::count_if(level.workers.begin(), level.workers.end(),
                                      [&](const LevelWorker* w) { return w->state == state; }));
    }

    BalanceData saved;
    Level level;
};

TEST_F(Workers, AnOrderedPalmIsReachedCellByCellChoppedAndLeftAsAStump)
{
    Tree* palm = place<Palm01>(cell(10, 12));
    LevelWorker* w = worker(cell(5, 12));
    level.rebuildOccupancy();
    // The palm offers only its chop bit (1). One job is queued, and a dispatch with no time hands
    // it to the one idle worker, who starts running.
    EXPECT_EQ(palm->getActionMask(), 1u);
    palm->startAction(1);
    ASSERT_EQ(level.queueJobs(palm, 1, 1), 1u);
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerWalkingToJob);
    EXPECT_EQ(w->animation.rfind("run_", 0), 0u) << w->animation;

    // Each step of the walk is into a neighbouring cell.
    uint32_t at = w->cellIndex;
    bool chopping = false;
    for (int frame = 0; frame < 900 && w->state != kWorkerIdle; ++frame) {
        level.dispatchWorkers(1.0f / 30.0f);
        if (w->cellIndex != at) {
            // Each change of cell is checked against the units grid's neighbour links, so no step
            // skips a cell.
            EXPECT_TRUE(neighbours(level, at, w->cellIndex)) << at << " -> " << w->cellIndex;
            at = w->cellIndex;
        }
        chopping = chopping || w->animation == "chopping_left";
    }
    EXPECT_TRUE(chopping);
    EXPECT_EQ(w->state, kWorkerIdle);
    // The worker ends on (11, 12), the palm's priority 1 work cell. The palm holds its 8 wood as
    // output, becomes a stump decoration with no actions, and its count falls back to 1 once the
    // job lets go.
    EXPECT_EQ(w->cellIndex, cell(11, 12));
    EXPECT_EQ(w->job.target, nullptr);
    EXPECT_EQ(palm->output[kResourceWood], 8u);
    EXPECT_TRUE(palm->chopped);
    EXPECT_TRUE(palm->decoration);
    EXPECT_EQ(palm->getActionMask(), 0u);
    EXPECT_EQ(palm->count(), 1u);
}

TEST_F(Workers, EveryWalkStartsWhereTheWorkerStandsAndMovesNoFasterThanItsSpeed)
{
    place<LevelHut>(cell(14, 12));
    Tree* palm = place<Palm01>(cell(10, 16));
    LevelWorker* w = worker(cell(5, 12));
    level.rebuildOccupancy();
    const float dt = 1.0f / 30.0f;
    const auto& speed = g_balance.unit.speed;

    // Frames while the worker is in the state; each moves its point by at
    // most the state's speed times the frame, from where it stood before.
    const auto walkFrames = [&](uint32_t walking, float perSecond) {
        float x = w->x;
        float y = w->y;
        int moved = 0;
        for (int frame = 0; frame < 900 && w->state == walking; ++frame) {
            level.dispatchWorkers(dt);
            const float step = std::hypot(w->x - x, w->y - y);
            // Each frame's straight step may be no longer than the state's speed times the frame;
            // the 1.001 factor leaves room for float rounding.
            EXPECT_LE(step, perSecond * dt * 1.001f) << "frame " << frame << " state " << walking;
            moved += step > 0.0f;
            x = w->x;
            y = w->y;
        }
        return moved;
    };

    palm->startAction(1);
    ASSERT_EQ(level.queueJobs(palm, 1, 1), 1u);
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerWalkingToJob);
    EXPECT_GT(walkFrames(kWorkerWalkingToJob, speed.run), 30);
    EXPECT_EQ(w->state, kWorkerWorking);

    run(w, kWorkerIdle);
    ASSERT_EQ(w->state, kWorkerIdle);
    // A load and the returning state make the next dispatch switch the worker to carrying, walked
    // at run speed.
    w->state = kWorkerReturningHome;
    w->carried[kResourceWood] = 3;
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerCarryingHome);
    EXPECT_GT(walkFrames(kWorkerCarryingHome, speed.run), 30);
    EXPECT_EQ(w->state, kWorkerIdle);

    // A fixed seed makes the idle walk the same on every run, and a zero stay timer lets the next
    // dispatch start it.
    velmara::math::setRandomSeed(7);
    w->stayTimer = 0.0f;
    level.dispatchWorkers(dt);
    ASSERT_EQ(w->state, kWorkerIdleWalking);
    EXPECT_GT(walkFrames(kWorkerIdleWalking, speed.walk), 0);
}

TEST_F(Workers, ALoadIsCarriedToTheHutAndHandedIn)
{
    place<LevelHut>(cell(14, 12));
    LevelWorker* w = worker(cell(5, 12), kWorkerReturningHome);
    level.rebuildOccupancy();
    w->carried[kResourceWood] = 5;
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerCarryingHome);
    // The carrier runs with the trolley animation to one of the hut's work cells, (15, 12) or (14,
    // 13). The wood reaches stock only at the dispatch after the worker turns idle.
    EXPECT_EQ(w->animation.rfind("run_troll_", 0), 0u) << w->animation;
    run(w, kWorkerIdle);
    EXPECT_EQ(w->state, kWorkerIdle);
    EXPECT_TRUE(w->cellIndex == cell(15, 12) || w->cellIndex == cell(14, 13)) << w->cellIndex;
    EXPECT_EQ(level.stock[kResourceWood], 0u);
    level.dispatchWorkers(0.0f);
    EXPECT_EQ(level.stock[kResourceWood], 5u);
    EXPECT_EQ(w->carried[kResourceWood], 0u);
}

TEST_F(Workers, WithoutAnIntactHutALoadedWorkerKeepsLooking)
{
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    hut->ruined = true;
    LevelWorker* w = worker(cell(5, 12), kWorkerReturningHome);
    level.rebuildOccupancy();
    w->carried[kResourceRock] = 1;
    // A ruined hut takes no load, so after a whole second the worker is still returning home with
    // its rock.
    level.dispatchWorkers(1.0f);
    EXPECT_EQ(w->state, kWorkerReturningHome);
}

TEST_F(Workers, NewWorkersAreRescuedOnceAHutIsInReach)
{
    LevelWorker* free = worker(cell(5, 12), kWorkerNew);
    LevelWorker* shut = worker(cell(5, 16), kWorkerNew);
    // Blocking every neighbour of (5, 16) walls the second new worker in.
    for (const uint32_t link : level.unitsGrid[cell(5, 16)].neighbours)
        if (link != 0)
            level.blocked[link - 1] = 1;
    level.rebuildOccupancy();
    EXPECT_EQ(free->state, kWorkerNew);  // no hut yet
    place<LevelHut>(cell(14, 12));
    level.rebuildOccupancy();
    // Rescue happens when occupancy is rebuilt with a hut on the map, and only for the worker that
    // can reach it.
    EXPECT_EQ(free->state, kWorkerIdle);
    EXPECT_EQ(shut->state, kWorkerNew);
}

TEST_F(Workers, AHutsBuildBringsTwoWorkersItsUpgradeOneAndItsTearDownSendsItsHousedAway)
{
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    LevelWorker* first = worker(cell(5, 12));
    level.rebuildOccupancy();
    // Bit 2 is the build, and at rate 1 one second of progress finishes it. Completion gives grade
    // 1 and two new workers on the unloading cell, idle at once.
    hut->startAction(2);
    EXPECT_TRUE(hut->progressAction(2, 1.0f));
    hut->completeAction();
    EXPECT_EQ(hut->grade, 1u);
    ASSERT_EQ(level.workers.size(), 3u);
    EXPECT_EQ(count(kWorkerIdle), 3u);  // rescued at once
    for (const LevelWorker* w : level.workers)
        EXPECT_TRUE(w == first || w->cellIndex == cell(15, 13)) << w->cellIndex;  // the unloading cell
    EXPECT_EQ(hut->capacity(), 2u);

    // Bit 128 upgrades to grade 2 and brings one more worker, four in all.
    hut->startAction(128);
    EXPECT_EQ(hut->targetGrade, 2u);
    EXPECT_TRUE(hut->progressAction(128, 1.0f));
    hut->completeAction();
    EXPECT_EQ(hut->grade, 2u);
    EXPECT_EQ(level.workers.size(), 4u);

    // A second hut, so that this one may be torn down.
    LevelHut* other = place<LevelHut>(cell(6, 10));
    other->setGrade(1);
    level.rebuildOccupancy();
    level.workers[0]->state = kWorkerWorking;
    LevelWorker* busy = level.workers[0];
    // Tearing down a grade 2 hut uses destroy[2], the description SetUp set to rate 1.
    EXPECT_EQ(hut->getActionDesc(256), &g_balance.objects.hut.actions.destroy[2]);
    hut->startAction(256);
    EXPECT_TRUE(hut->progressAction(256, 1.0f));
    hut->completeAction();
    EXPECT_TRUE(hut->replaced);
    // Three leave, the idle ones first: the busy worker stays.
    EXPECT_EQ(std::count_if(level.workers.begin(), level.workers.end(), [](const LevelWorker* w) { return w->leaving; }),
              3);
    EXPECT_FALSE(busy->leaving);
    // Six seconds of 0.1 s dispatches is enough for the three leavers to go, leaving only the busy
    // worker in the list.
    for (int frame = 0; frame < 60; ++frame)
        level.dispatchWorkers(0.1f);
    EXPECT_EQ(level.workers.size(), 1u);
    EXPECT_EQ(level.workers[0], busy);
}

TEST_F(Workers, TheLastHutCannotBeTornDownAndACancelledRepairKeepsTheGrade)
{
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    hut->setGrade(3);
    level.rebuildOccupancy();
    // As the only hut, it gets the default description for the tear-down bit.
    EXPECT_TRUE(hut->getActionDesc(256)->isDefault());
    hut->ruined = true;
    // Starting a repair drops the grade to 0 while it runs; cancelling restores grade 3.
    hut->startAction(64);
    EXPECT_EQ(hut->grade, 0u);
    hut->cancelAction();
    EXPECT_EQ(hut->grade, 3u);
}

TEST_F(Workers, ARepairBringsTwoWorkersAndBlockedUnloadingCellsFallBackToAWorkCellThenTheHut)
{
    g_balance.objects.hut.actions.repair.rate = 1.0f;
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    hut->setGrade(2);
    hut->setRuined(true);
    level.rebuildOccupancy();
    // A ruined hut houses no one.
    EXPECT_EQ(hut->capacity(), 0u);
    hut->startAction(64);
    EXPECT_TRUE(hut->progressAction(64, 1.0f));
    hut->completeAction();
    EXPECT_FALSE(hut->ruined);
    EXPECT_EQ(hut->grade, 2u);
    // Repairing a grade 2 hut brings two workers, both placed on the unloading cell.
    ASSERT_EQ(level.workers.size(), 2u);
    for (const LevelWorker* w : level.workers)
        EXPECT_EQ(w->cellIndex, cell(15, 13));  // the unloading cell

    // The unloading cell blocked: the first work cell; every one of them
    // blocked as well: the hut's own cell.
    level.unitsGrid[cell(15, 13)].cost = 0;
    hut->spawnWorker();
    EXPECT_EQ(level.workers.size(), 3u);
    // A unit cost of 0 marks a cell blocked. The next worker lands on (15, 12), the priority 1
    // work cell one to the right.
    EXPECT_EQ(std::count_if(level.workers.begin(), level.workers.end(),
                            [](const LevelWorker* w) { return w->cellIndex == cell(15, 12); }),
              1);
    level.unitsGrid[cell(15, 12)].cost = 0;
    level.unitsGrid[cell(14, 13)].cost = 0;
    hut->spawnWorker();
    // With the unloading cell and both work cells blocked, the worker lands on the hut's own cell.
    ASSERT_EQ(level.workers.size(), 4u);
    EXPECT_EQ(std::count_if(level.workers.begin(), level.workers.end(),
                            [](const LevelWorker* w) { return w->cellIndex == cell(14, 12); }),
              1);
}

// A kind that acts on which action finished, as the quest buildings do:
// a repair brings it to grade 1.
class RepairedShelter : public LevelBuilding {
public:
    // One cell wide and deep, it is reached through the palm's work cells, and it offers only a
    // repair at rate 1.
    explicit RepairedShelter(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 0, true)
    {
        repair.rate = 1.0f;
        insertCells(g_balance.objects.tree.points.points, g_balance.objects.tree.points.count);
    }
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        // Bits other than 64 get the shared default description.
        return bit == 64 ? &repair : defaultActionDesc();
    }
    uint32_t getActionMask() const override { return ruined ? 64u : 0u; }
    void completeAction() override
    {
        // The base call comes first and the bit is read after it; the tests expect finishedBit to
        // be set once an action completes.
        LevelBuilding::completeAction();
        if (finishedBit == 64) {
            setRuined(false);
            setGrade(1);
        }
    }
    ActionDesc repair;
};

TEST_F(Workers, TwoWorkersOnOnePalmCompleteItOnceAndTheSecondStandsIdle)
{
    Tree* palm = place<Palm01>(cell(10, 12));
    LevelWorker* first = worker(cell(8, 12));
    LevelWorker* second = worker(cell(10, 14));
    level.rebuildOccupancy();
    palm->startAction(1);
    // Two jobs on one palm, one for each worker. The loop runs until the chop has ended and both
    // workers have let go of it.
    ASSERT_EQ(level.queueJobs(palm, 1, 2), 2u);
    // Both work on it together, and both are still at it when it is done.
    bool together = false;
    for (int frame = 0; frame < 900 && (palm->actionRunning || first->job.target || second->job.target); ++frame) {
        level.dispatchWorkers(1.0f / 30.0f);
        together = together || (first->state == kWorkerWorking && second->state == kWorkerWorking);
    }
    EXPECT_TRUE(together);
    EXPECT_FALSE(palm->actionRunning);
    EXPECT_EQ(palm->finishedBit, 1u);
    // One palm's wood, not one per worker.
    EXPECT_EQ(palm->output[kResourceWood], 8u);
    EXPECT_EQ(first->job.target, nullptr);
    EXPECT_EQ(second->job.target, nullptr);
}

TEST_F(Workers, ARepairedBuildingThatReadsTheFinishedBitReachesGradeOne)
{
    auto* shelter = new RepairedShelter(cell(12, 12));
    shelter->moveToCell(cell(12, 12));
    level.addObject(shelter);
    worker(cell(8, 12));
    level.rebuildOccupancy();
    shelter->startAction(64);
    ASSERT_EQ(level.queueJobs(shelter, 64, 1), 1u);
    for (int frame = 0; frame < 900 && shelter->grade == 0; ++frame)
        level.dispatchWorkers(1.0f / 30.0f);
    EXPECT_EQ(shelter->grade, 1u);
    EXPECT_FALSE(shelter->ruined);
    // actionBit is back to 0 after completion, while the repair's bit was still readable for
    // completeAction to act on.
    EXPECT_EQ(shelter->actionBit, 0u);
    // A new action forgets the last one.
    shelter->setRuined(true);
    shelter->startAction(64);
    // startAction clears finishedBit, and the cancel leaves no action running for TearDown.
    EXPECT_EQ(shelter->finishedBit, 0u);
    shelter->cancelAction();
}

TEST_F(Workers, AHutsNextBandFrameFadesInJustBelowEachEdge)
{
    // Frames of the hut's atlas: posts 1, grade 1 hut 2, grade 2 hut 3, ruin 4.
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    // Sets a progress, refreshes the sprites, and checks the main, extra and shadow pairs alike,
    // along with the fade from previous to current.
    const auto shows = [&](float progress, uint32_t current, uint32_t previous, float fade) {
        hut->actionProgress = progress;
        hut->refreshSprites();
        for (const FramePair* pair : {&hut->mainFrames, &hut->extraFrames, &hut->shadowFrames}) {
            EXPECT_EQ(pair->current, current) << "progress " << progress;
            EXPECT_EQ(pair->previous, previous) << "progress " << progress;
        }
        EXPECT_NEAR(hut->frameFade, fade, 1e-4f) << "progress " << progress;
    };
    hut->setGrade(2);
    hut->setRuined(true);
    hut->startAction(64);  // shown stage = 2 x progress
    // At 0.05 (stage 0.1) the ruin frame 4 still shows; at 0.2 (stage 0.4) the posts, frame 1.
    shows(0.05f, 4, 4, 0.0f);
    shows(0.2f, 1, 1, 0.0f);
    shows(0.3f, 2, 1, 0.6f);  // 0.06 below the edge at 0.66
    EXPECT_TRUE(hut->isFrameFading());
    {
        // The band's own frame fades out under the next one.
        velmara::test::RecordingRender2D render;
        // While fading, the main sprite is drawn twice: the previous frame at (1 - 0.6) × 255 =
        // 102, then the next at 0.6 × 255 = 153.
        hut->draw(8);
        std::vector<uint8_t> alphas;
        for (const auto& drawn : render.drawn)
            if (drawn.sprite == hut->mainSprite)
                alphas.push_back(drawn.alpha);
        ASSERT_EQ(alphas.size(), 2u);
        EXPECT_NEAR(alphas[0], 102, 1);
        EXPECT_NEAR(alphas[1], 153, 1);
    }
    // At 0.4 (stage 0.8) frame 2 shows alone.
    shows(0.4f, 2, 2, 0.0f);
    hut->cancelAction();
    EXPECT_FALSE(hut->isFrameFading());

    hut->setRuined(false);
    hut->setGrade(1);
    hut->startAction(128);  // shown stage = 1 + progress
    shows(0.2f, 2, 2, 0.0f);
    // At 0.425 the stage is 1.425, so frame 3 shows over frame 2 at half fade.
    shows(0.425f, 3, 2, 0.5f);
    shows(0.5f, 3, 3, 0.0f);  // at the edge the next frame shows alone
    hut->actionProgress = 1.0f;
    // Completion lands on grade 2 with frame 3 and no fade left over.
    hut->completeAction();
    EXPECT_EQ(hut->grade, 2u);
    EXPECT_EQ(hut->mainFrames.current, 3u);
    EXPECT_FALSE(hut->isFrameFading());
}

TEST_F(Workers, AnIdleWalkStaysWithinItsRangeAndASickWorkerLimpsAroundTheAltar)
{
    LevelWorker* w = worker(cell(10, 12));
    level.rebuildOccupancy();
    const float dt = 1.0f / 30.0f;
    velmara::math::setRandomSeed(11);
    // One idle walk from where the worker stands; the offset of its end.
    const auto walkOnce = [&](uint32_t centre, float perSecond, const char* animation) {
        w->stayTimer = 0.0f;
        level.dispatchWorkers(dt);
        EXPECT_EQ(w->state, kWorkerIdleWalking);
        EXPECT_EQ(w->animation.rfind(animation, 0), 0u) << w->animation;
        float x = w->x;
        float y = w->y;
        for (int frame = 0; frame < 900 && w->state == kWorkerIdleWalking; ++frame) {
            level.dispatchWorkers(dt);
            EXPECT_LE(std::hypot(w->x - x, w->y - y), perSecond * dt * 1.001f);
            x = w->x;
            y = w->y;
        }
        EXPECT_EQ(w->state, kWorkerIdle);
        const GridCell from = LevelGrid::cellFromIndex(centre);
        const GridCell to = LevelGrid::cellFromIndex(w->cellIndex);
        return IntPoint{to.column - from.column, to.row - from.row};
    };
    // Each of twelve seeded walks ends within -5..4 columns and rows of where it started, and
    // never on the same cell.
    for (int walk = 0; walk < 12; ++walk) {
        const IntPoint offset = walkOnce(w->cellIndex, g_balance.unit.speed.walk, "walk_");
        EXPECT_TRUE(offset.x >= -5 && offset.x <= 4 && offset.y >= -5 && offset.y <= 4 && (offset.x || offset.y))
            << offset.x << ", " << offset.y;
    }

    auto* altar = place<LevelAltar>(cell(12, 8));
    level.rebuildOccupancy();
    altar->hideContextButton = false;
    w->sick = true;
    // With a sick worker the altar is the centre: walks use the sick speed and walk_pain_
    // animations and end within -3..2 cells of the altar.
    for (int walk = 0; walk < 12; ++walk) {
        const IntPoint offset = walkOnce(altar->cellIndex, g_balance.unit.speed.sick, "walk_pain_");
        EXPECT_TRUE(offset.x >= -3 && offset.x <= 2 && offset.y >= -3 && offset.y <= 2 && (offset.x || offset.y))
            << offset.x << ", " << offset.y;
    }
}

TEST_F(Workers, ASickWorkerDropsItsJobAndCallsForHelpOnce)
{
    velmara::test::SoundRecorder sounds;
    Tree* palm = place<Palm01>(cell(10, 12));
    LevelWorker* w = worker(cell(5, 12));
    level.rebuildOccupancy();
    palm->startAction(1);
    level.queueJobs(palm, 1, 1);
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerWalkingToJob);
    w->direction = IntPoint{1, 0};
    // Falling sick mid-walk drops the job and gives the palm's reference back. The worker turns to
    // face down with ask_help, the call plays once, and the level's idle hint timer is set to 5 s;
    // asking again while sick plays nothing more.
    w->askHelp(true);
    EXPECT_TRUE(w->sick);
    EXPECT_EQ(w->state, kWorkerIdle);
    EXPECT_EQ(w->job.target, nullptr);
    EXPECT_EQ(palm->count(), 1u);
    EXPECT_EQ(w->direction.y, 1);
    EXPECT_EQ(w->animation, "ask_help");
    EXPECT_EQ(sounds.count("sound/worker_ask_help.ogg"), 1);
    EXPECT_FLOAT_EQ(level.idleHintTimer, 5.0f);
    w->askHelp(true);
    EXPECT_EQ(sounds.count("sound/worker_ask_help.ogg"), 1);
    // The tint grows while sick and fades once cured.
    level.dispatchWorkers(0.5f);
    EXPECT_GT(w->sickTint, 0.0f);
    w->askHelp(false);
    EXPECT_FALSE(w->sick);
    level.dispatchWorkers(2.0f);
    EXPECT_EQ(w->sickTint, 0.0f);
}

TEST_F(Workers, WorkersCheerAFinishedBuildingAndTheLevelsWin)
{
    LevelHut* hut = place<LevelHut>(cell(14, 12));
    level.rebuildOccupancy();
    hut->startAction(2);
    LevelWorker* a = worker(cell(15, 12), kWorkerWorking);
    LevelWorker* b = worker(cell(14, 13), kWorkerWorking);
    LevelWorker* late = worker(cell(5, 12), kWorkerWalkingToJob);
    a->job.assign(LevelJob{hut, 2, 1});
    b->job.assign(LevelJob{hut, 2, 2});
    late->job.assign(LevelJob{hut, 2, 2});
    hut->actionProgress = 0.99f;
    a->direction = IntPoint{-1, 0};
    // With progress at 0.99 and rate 1, a's 0.1 s of work finishes the build. Both workers at it
    // turn idle facing down with thanks or final, and the late walker drops its job and waits the
    // after-trolley stay timer.
    a->updateWork(0.1f);
    for (LevelWorker* w : {a, b}) {
        EXPECT_EQ(w->state, kWorkerIdle);
        EXPECT_TRUE(w->animation == "thanks" || w->animation == "final") << w->animation;
        EXPECT_EQ(w->direction.y, 1);
    }
    EXPECT_EQ(late->state, kWorkerIdle);
    EXPECT_EQ(late->job.target, nullptr);
    EXPECT_FLOAT_EQ(late->stayTimer, g_balance.unit.stay_timer.after_run_with_trolley);

    level.state = kLevelCompletionImage;
    // Once the level shows its completion image, an idle worker turns to celebrating.
    a->updateIdle(0.0f);
    EXPECT_EQ(a->state, kWorkerCelebrating);
}

TEST_F(Workers, AJobWhoseObjectLeavesTheMapEndsIdleWithoutTheObject)
{
    Tree* palm = place<Palm01>(cell(10, 12));
    LevelWorker* w = worker(cell(5, 12));
    level.rebuildOccupancy();
    palm->startAction(1);
    level.queueJobs(palm, 1, 1);
    level.dispatchWorkers(0.0f);
    ASSERT_EQ(w->state, kWorkerWalkingToJob);
    // The palm is replaced and taken off the map while the worker runs;
    // the test keeps a look at it.
    palm->addRef();
    palm->cancelAction();
    palm->replaced = true;
    level.objects.erase(std::find(level.objects.begin(), level.objects.end(), palm));
    palm->release();
    EXPECT_EQ(palm->count(), 2u);  // the worker's and the test's
    // The worker finds its target replaced, ends idle without it and gives its reference back.
    // That leaves 1, the test's, which the last release drops.
    run(w, kWorkerIdle);
    EXPECT_EQ(w->state, kWorkerIdle);
    EXPECT_EQ(w->job.target, nullptr);
    EXPECT_FALSE(palm->chopped);
    EXPECT_EQ(palm->output[kResourceWood], 0u);
    EXPECT_EQ(palm->count(), 1u);
    palm->release();
}

} // namespace
