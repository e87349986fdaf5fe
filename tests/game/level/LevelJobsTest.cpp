// The job queue: queuing an order's jobs by work-cell priority, the actions
// with enough free cells, which idle worker takes which job, and the
// workers' step of a frame.
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"

#include "tests/support/LevelPlacing.h"

#include <gtest/gtest.h>

#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::place;

namespace {

// Builds a work cell offset (dx, dy) from its object's cell, with the work point at (0.5, 0.25)
// inside that cell and facing (-1, 0). For workCell(1, 0, …) on a palm at (10, 12), the cell is
// (11, 12) and the path's end point comes out at (11.5, 12.25) with stepX -1, as the assignment
// test checks.
WorkCell workCell(int32_t dx, int32_t dy, uint32_t priority)
{
    WorkCell work;
    work.shift = IntPoint{dx, dy};
    work.internalShift = velmara::Vector2{0.5f, 0.25f};
    work.direction = IntPoint{-1, 0};
    work.priority = priority;
    return work;
}

// A rock whose build needs two workers.
class HeavyRock : public LevelRock {
public:
    explicit HeavyRock(uint32_t index) : LevelRock(index) { twoWorkers.workers = 2; }
    const ActionDesc* getActionDesc(uint32_t bit) const override
    {
        return bit == 2 ? &twoWorkers : defaultActionDesc();
    }
    ActionDesc twoWorkers;
};

// The worker goes straight into level.workers, so assignment and dispatch see it at once. The
// list's order matters, because the earlier of two equally placed idle workers takes the job.
LevelWorker* addWorker(Level& level, uint32_t index, uint32_t state = kWorkerIdle)
{
    auto* worker = new LevelWorker(index);
    level.workers.push_back(worker);
    worker->level = &level;
    worker->state = state;
    return worker;
}

// Neighbour links hold a cell index plus one, with 0 for no neighbour, hence the skip and the link
// - 1. Only the ring around the cell is blocked. The cell itself stays open, so a work cell or
// worker on it is cut off from the rest of the map.
void wallIn(Level& level, uint32_t index)
{
    for (const uint32_t link : level.unitsGrid[index].neighbours) {
        if (link != 0)
            level.blocked[link - 1] = 1;
    }
}

// Job priorities in queue order, each followed by a space, for example "2 3 " for two jobs.
std::string priorities(const Level& level)
{
    std::string text;
    for (const LevelJob& job : level.jobs)
        text += std::to_string(job.priority) + " ";
    return text;
}

// Renders each posted event as kind:parameter and then empties the global list, so each call shows
// only what was posted since the previous call.
std::string events()
{
    std::string text;
    for (const ScenarioEvent& event : *g_scenarioEvents)
        text += std::to_string(event.kind) + ":" + event.parameter.c_str() + " ";
    g_scenarioEvents->clear();
    return text;
}

// SetUp creates the scenario event list before any test can post to it, and TearDown deletes it
// last. The palm's rate is reset in TearDown so later tests see the balance's own value.
class Jobs : public ::testing::Test {
protected:
    // A palm is chopped in three seconds.
    void SetUp() override
    {
        createScenarioEvents();
        g_balance.objects.tree.action.rate = 1.0f / 3.0f;
    }
    void TearDown() override
    {
        g_balance.objects.tree.action.reset();
        deleteScenarioEvents();
    }

    Level level;
};

TEST_F(Jobs, AnOrdersJobsTakeTheUsableWorkCellsInOrderOfPriority)
{
    // Priorities 1 (blocked), 2, 3 and 5: a gap at 4.
    Tree* tree = place<Palm01>(level, cell(10, 12),
                             {workCell(1, 0, 1), workCell(0, 1, 2), workCell(-1, 0, 3), workCell(0, -1, 5)});
    // The work cell of priority 1 is blocked. Occupancy is rebuilt before querying so that
    // queueJobs sees the block, and it then takes the next two usable priorities, 2 and 3,
    // skipping the gap at 4.
    level.blocked[cell(11, 12)] = 1;
    level.rebuildOccupancy();
    EXPECT_EQ(level.queueJobs(tree, 1, 2), 2u);
    EXPECT_EQ(priorities(level), "2 3 ");
    EXPECT_EQ(level.jobs[0].target, tree);
    EXPECT_EQ(level.jobs[0].actionBit, 1u);
    // Each queued job holds one reference to its target on top of the map's, so two jobs give 3.
    EXPECT_EQ(tree->count(), 3u);  // the map and two jobs
    EXPECT_TRUE(level.isObjectEngaged(tree));
}

TEST_F(Jobs, QueuingMoreJobsThanUsableCellsStopsAtTheLargestPriority)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1), workCell(0, 1, 2), workCell(-1, 0, 3)});
    // Blocking the priority-2 cell leaves 1 and 3. A request for five jobs is cut to the two
    // usable cells instead of failing.
    level.blocked[cell(10, 13)] = 1;
    level.rebuildOccupancy();
    EXPECT_EQ(level.queueJobs(tree, 1, 5), 2u);
    EXPECT_EQ(priorities(level), "1 3 ");
    Tree* bare = place<Palm01>(level, cell(14, 12), {});
    // No work cells, a null target and a request for zero jobs all queue nothing.
    EXPECT_EQ(level.queueJobs(bare, 1, 3), 0u);
    EXPECT_EQ(level.queueJobs(nullptr, 1, 3), 0u);
    EXPECT_EQ(level.queueJobs(tree, 1, 0), 0u);
    // A work cell off the map is never usable.
    Tree* edge = place<Palm01>(level, cell(0, 7), {workCell(-1, 0, 1)});
    EXPECT_EQ(edge->workCells[0].gridIndex, LevelGrid::kNoCell);
    level.rebuildOccupancy();
    // The work cell's index is overwritten only after occupancy was rebuilt without it. queueJobs
    // still refuses the cell, and the queue keeps just the two earlier jobs.
    edge->workCells[0].gridIndex = 900;
    EXPECT_EQ(level.queueJobs(edge, 1, 1), 0u);
    EXPECT_EQ(level.jobs.size(), 2u);
}

TEST_F(Jobs, AnActionIsOfferedWhenItHasAFreeCellOfItsOwnPriorityForEachWorker)
{
    HeavyRock* rock = place<HeavyRock>(level, cell(10, 12), {workCell(1, 0, 1), workCell(0, 1, 1)});
    level.rebuildOccupancy();
    // Two cells of one priority count once.
    EXPECT_EQ(level.getActionsWithFreeCells(rock, 1 | 2 | 4096), 1u);
    rock->workCells[1].priority = 2;
    // With priorities 1 and 2, both bits are offered, so the result is 1 | 2 = 3.
    EXPECT_EQ(level.getActionsWithFreeCells(rock, 1 | 2), 3u);
    EXPECT_EQ(level.getActionsWithFreeCells(rock, 2), 2u);
    level.blocked[cell(11, 12)] = 1;
    level.rebuildOccupancy();
    // Blocking the priority-1 cell leaves one free cell. That is enough for bit 1 only.
    EXPECT_EQ(level.getActionsWithFreeCells(rock, 1 | 2), 1u);
    EXPECT_EQ(level.getActionsWithFreeCells(nullptr, 0x7ff), 0u);
}

TEST_F(Jobs, AJobOutOfReachWaitsWhileTheNextOneIsAssigned)
{
    Tree* shut = place<Palm01>(level, cell(20, 16), {workCell(0, 1, 1)});
    Tree* open = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1)});
    // The palm at (20, 16) has its only work cell at (20, 17). Walling that cell in leaves it
    // unreachable from the worker at (4, 12), so the palm's context button is hidden.
    wallIn(level, cell(20, 17));
    LevelWorker* worker = addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    EXPECT_TRUE(shut->hideContextButton);
    level.queueJobs(shut, 1, 1);
    level.queueJobs(open, 1, 1);
    // The unreachable job is queued first, yet the worker skips it and takes the later, reachable
    // one. The skipped job stays queued rather than being dropped.
    level.assignWorkers();
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].target, shut);
    EXPECT_EQ(worker->state, kWorkerWalkingToJob);
    EXPECT_EQ(worker->job.target, open);
    // The map's reference plus the one the worker now holds. The job moved from the queue to the
    // worker, so no extra reference was taken.
    EXPECT_EQ(open->count(), 2u);  // the queue's reference went to the worker
    // The path ends at the work point, facing the work; the worker's next
    // waypoint is last.
    ASSERT_GE(worker->path.size(), 2u);
    // The end point is the work cell (11, 12) plus the internal shift (0.5, 0.25), and stepX is
    // the work cell's direction.
    EXPECT_FLOAT_EQ(worker->path.points[0].x, 11.5f);
    EXPECT_FLOAT_EQ(worker->path.points[0].y, 12.25f);
    EXPECT_EQ(worker->path.points[0].stepX, -1);
    // Nobody idle is left: the shut job stays.
    level.assignWorkers();
    EXPECT_EQ(level.jobs.size(), 1u);
}

TEST_F(Jobs, OfTwoIdleWorkersOnOneCellTheEarlierInTheListGetsTheJob)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1)});
    // The working and the leaving workers stand closer to the palm than the idle pair, yet neither
    // is given the job. Only idle workers who are not leaving qualify.
    LevelWorker* busy = addWorker(level, cell(11, 9), kWorkerWorking);
    LevelWorker* leaving = addWorker(level, cell(11, 10));
    leaving->leaving = true;
    // first and second stand on the same cell, so their distance ties, and the earlier entry in
    // level.workers wins.
    LevelWorker* first = addWorker(level, cell(4, 12));
    LevelWorker* second = addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    level.queueJobs(tree, 1, 1);
    level.assignWorkers();
    EXPECT_EQ(first->state, kWorkerWalkingToJob);
    EXPECT_EQ(second->state, kWorkerIdle);
    EXPECT_EQ(busy->job.target, nullptr);
    EXPECT_EQ(leaving->job.target, nullptr);
}

TEST_F(Jobs, AWorkerOnAWorkCellGetsARouteOfOneCell)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1)});
    LevelWorker* worker = addWorker(level, cell(11, 12));
    level.rebuildOccupancy();
    level.queueJobs(tree, 1, 1);
    level.assignWorkers();
    EXPECT_EQ(worker->state, kWorkerWalkingToJob);
    // Even with no walking to do, the path has two points. The second point is the worker's own
    // cell, at the cell centre (11.5, 12.5).
    ASSERT_EQ(worker->path.size(), 2u);
    EXPECT_EQ(worker->path.points[1].cell, cell(11, 12));
    EXPECT_FLOAT_EQ(worker->path.points[1].x, 11.5f);
    EXPECT_FLOAT_EQ(worker->path.points[1].y, 12.5f);
}

TEST_F(Jobs, CuresGoOnlyToSickWorkersAndOtherJobsOnlyToHealthyOnes)
{
    Tree* altar = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1), workCell(0, 1, 2)});
    LevelWorker* healthy = addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    // Action bit 1024 is the cure. Neither assignWorkers nor assignSickWorkers hands it to a
    // healthy worker, so the job stays queued.
    level.queueJobs(altar, 1024, 1);
    level.assignWorkers();
    level.assignSickWorkers();
    EXPECT_EQ(healthy->state, kWorkerIdle);
    EXPECT_EQ(level.jobs.size(), 1u);

    LevelWorker* sick = addWorker(level, cell(4, 13));
    sick->sick = true;
    level.queueJobs(altar, 1, 1);
    // The sick worker takes the cure and leaves the ordinary bit-1 job in the queue.
    level.assignSickWorkers();
    EXPECT_EQ(sick->state, kWorkerWalkingToJob);
    EXPECT_EQ(sick->job.actionBit, 1024u);
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].actionBit, 1u);
    // A second pass finds no sick worker idle, so the bit-1 job waits until assignWorkers hands it
    // to the healthy worker.
    level.assignSickWorkers();
    EXPECT_EQ(level.jobs.size(), 1u);
    level.assignWorkers();
    EXPECT_EQ(healthy->job.actionBit, 1u);
    EXPECT_TRUE(level.jobs.empty());
}

TEST_F(Jobs, AnOrderRunsFromTheQueueToItsFinishedCount)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1)});
    LevelWorker* worker = addWorker(level, cell(6, 12));
    level.rebuildOccupancy();
    // The action is started on the target before its job is queued, as an order would do.
    tree->startAction(1);
    level.queueJobs(tree, 1, 1);
    // A zero-length step is enough to assign the queued job: the queue empties and the worker
    // starts walking.
    level.dispatchWorkers(0.0f);
    EXPECT_EQ(worker->state, kWorkerWalkingToJob);
    EXPECT_TRUE(level.jobs.empty());
    // The loop caps the run at 600 frames of 1/30 s, which is 20 seconds. That covers the walk
    // from (6, 12) and the three-second chop.
    for (int frame = 0; frame < 600 && worker->state != kWorkerIdle; ++frame)
        level.dispatchWorkers(1.0f / 30.0f);
    EXPECT_EQ(worker->state, kWorkerIdle);
    EXPECT_EQ(worker->cellIndex, cell(11, 12));
    EXPECT_EQ(worker->job.target, nullptr);
    EXPECT_FALSE(tree->actionRunning);
    EXPECT_EQ(level.statistics[11], 1u);  // a tree cleared
    // Only the map's reference is left once the finished job has released its own.
    EXPECT_EQ(tree->count(), 1u);
    const std::string posted = events();
    // Both event kinds carry the palm's own cell as their parameter.
    EXPECT_NE(posted.find("3:" + std::to_string(cell(10, 12))), std::string::npos) << posted;
    EXPECT_NE(posted.find("4:" + std::to_string(cell(10, 12))), std::string::npos) << posted;
}

TEST_F(Jobs, OfSeveralWorkersOnOneActionOnlyTheFirstCompletesIt)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1), workCell(0, 1, 2)});
    LevelWorker* a = addWorker(level, cell(11, 12), kWorkerWorking);
    LevelWorker* b = addWorker(level, cell(10, 13), kWorkerWorking);
    level.rebuildOccupancy();
    tree->startAction(1);
    // Both workers already stand on their work cells and hold jobs for the same action, one on
    // each priority.
    a->job.assign(LevelJob{tree, 1, 1});
    b->job.assign(LevelJob{tree, 1, 2});
    tree->actionProgress = 0.99f;
    // Progress 0.99 plus one 0.1 s step finishes the action. Both workers go idle, but only one
    // completion event is posted.
    level.dispatchWorkers(0.1f);
    EXPECT_EQ(a->state, kWorkerIdle);
    EXPECT_EQ(b->state, kWorkerIdle);
    EXPECT_EQ(events(), "4:" + std::to_string(cell(10, 12)) + " ");
}

TEST_F(Jobs, FinishedJobsCountTheFishCaughtTheChestsOpenedAndWhatASiteRaised)
{
    // The balance is copied so that the changed rates and yield can be restored before the checks
    // below.
    const BalanceData saved = g_balance;
    g_balance.objects.lake.yield[kResourceFood] = 3;
    // A second of one worker's work makes a catch and raises each building.
    g_balance.objects.lake.action.rate = 1.0f;
    for (FieldKind* kind : {&g_balance.objects.arable, &g_balance.objects.quarry, &g_balance.objects.grove})
        kind->actions.build.rate = 1.0f;
    // With rate 1.0, a single one-second dispatch takes each action from start to finish.
    Lake* lake = place<Lake>(level, cell(6, 12), {workCell(1, 0, 1)});
    LevelChest* chest = place<LevelChest>(level, cell(8, 14), {workCell(1, 0, 1)});
    const uint32_t bits[] = {8, 4, 16};
    LevelPlaceUnderConstruction* sites[3];
    for (unsigned i = 0; i < 3; ++i)
        sites[i] = place<LevelPlaceUnderConstruction>(level, cell(12 + 3 * int32_t(i), 16), {workCell(1, 0, 1)});
    level.rebuildOccupancy();
    // Each job worked to its end by a worker already at it.
    const auto work = [&](LevelObject* target, uint32_t bit) {
        LevelWorker* worker = addWorker(level, target->workCells[0].gridIndex, kWorkerWorking);
        target->startAction(bit);
        worker->job.assign(LevelJob{target, bit, 1});
        level.dispatchWorkers(1.0f);
        EXPECT_EQ(worker->state, kWorkerIdle) << bit;
    };
    work(lake, 1);
    work(lake, 1);
    // Two catches at a yield of 3 each give 6.
    EXPECT_EQ(level.statistics[13], 6u);
    work(chest, 1);
    EXPECT_TRUE(chest->opened);
    // An opened chest offers no further action.
    EXPECT_EQ(chest->getActionMask(), 0u);
    EXPECT_EQ(level.statistics[14], 1u);
    for (unsigned i = 0; i < 3; ++i)
        work(sites[i], bits[i]);
    g_balance = saved;
    // Buildings built, then arable fields, quarries and groves.
    EXPECT_EQ(level.statistics[2], 3u);
    EXPECT_EQ(level.statistics[3], 1u);
    EXPECT_EQ(level.statistics[4], 1u);
    EXPECT_EQ(level.statistics[5], 1u);
    // None of these jobs was a tree, so the tree statistic stays 0.
    EXPECT_EQ(level.statistics[11], 0u);
}

TEST_F(Jobs, APalmAtTheMapsEdgeWithItsOnMapCellsBlockedSendsNobodyToCellZero)
{
    // Row 7 starts at column 0: the cells left of the palm are off the map.
    Tree* palm = place<Palm01>(level, cell(0, 8), {workCell(-1, 0, 1), workCell(1, 0, 2), workCell(-1, -1, 3)});
    // Column 0 has no cell to its left, so both left-hand work cells have no grid index. Blocking
    // (1, 8) then leaves the palm with no usable work cell at all.
    EXPECT_EQ(palm->workCells[0].gridIndex, LevelGrid::kNoCell);
    EXPECT_EQ(palm->workCells[2].gridIndex, LevelGrid::kNoCell);
    level.blocked[cell(1, 8)] = 1;
    LevelWorker* worker = addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    // Cell 0 is made sure to be walkable, so a route wrongly aimed there would move the idle
    // worker and fail the checks below.
    ASSERT_NE(level.unitsGrid[0].cost, 0);  // cell 0 is open ground
    EXPECT_TRUE(palm->hideContextButton);
    EXPECT_EQ(level.getActionsWithFreeCells(palm, 1), 0u);
    EXPECT_EQ(level.queueJobs(palm, 1, 1), 0u);
    // Even a job queued before its cells were blocked finds no route.
    level.jobs.push_back(LevelJob{palm, 1, 1});
    palm->addRef();
    level.dispatchWorkers(0.1f);
    EXPECT_EQ(worker->state, kWorkerIdle);
    EXPECT_EQ(worker->job.target, nullptr);
    EXPECT_EQ(level.jobs.size(), 1u);
}

TEST_F(Jobs, IdleWorkersHandInTheirLoadsAndFadedLeaversAreRemovedOneAFrame)
{
    LevelWorker* carrier = addWorker(level, cell(4, 12));
    // An idle worker hands in its load during dispatch. The walking worker keeps what it carries.
    carrier->carried[0] = 3;
    carrier->carried[4] = 2;
    LevelWorker* walking = addWorker(level, cell(5, 12), kWorkerWalkingToJob);
    walking->carried[1] = 7;
    LevelWorker* gone = addWorker(level, cell(6, 12));
    gone->leaving = true;
    // A leaver with no fade left is removed in this frame, and its load of 5 is not added to the
    // stock.
    gone->fade = 0.0f;
    gone->carried[2] = 5;
    LevelWorker* fading = addWorker(level, cell(7, 12));
    fading->leaving = true;
    fading->fade = 0.05f;
    level.rebuildOccupancy();
    level.dispatchWorkers(0.1f);
    EXPECT_EQ(level.stock[0], 3u);
    EXPECT_EQ(level.stock[4], 2u);
    EXPECT_EQ(level.stock[1], 0u);
    EXPECT_EQ(level.stock[2], 0u);
    EXPECT_EQ(carrier->carried[0], 0u);
    EXPECT_EQ(walking->carried[1], 7u);
    // A single event with an empty parameter is posted during this frame.
    EXPECT_EQ(events(), "8: ");
    ASSERT_EQ(level.workers.size(), 3u);
    // The second leaver's fade of 0.05 runs out within the 0.1 s step. It is removed only on the
    // next frame, because the first removal used up this one.
    EXPECT_LE(fading->fade, 0.0f);
    level.dispatchWorkers(0.1f);
    ASSERT_EQ(level.workers.size(), 2u);
    EXPECT_EQ(level.workers[0], carrier);
    EXPECT_EQ(level.workers[1], walking);
    // With no expired worker left, the call removes nothing.
    level.removeExpiredWorker();
    EXPECT_EQ(level.workers.size(), 2u);
}

TEST_F(Jobs, AWorkerOffTheMapNeitherReachesNorTakesAnything)
{
    Tree* tree = place<Palm01>(level, cell(10, 12), {workCell(1, 0, 1)});
    LevelWorker* lost = addWorker(level, 0);
    // The worker's cell is moved off the map after it was added. With the only worker unreachable,
    // the palm's button is hidden, and the queued job is neither taken nor dropped.
    lost->cellIndex = 5000;
    level.rebuildOccupancy();
    EXPECT_TRUE(tree->hideContextButton);
    level.queueJobs(tree, 1, 1);
    level.dispatchWorkers(0.1f);
    EXPECT_EQ(lost->state, kWorkerIdle);
    EXPECT_EQ(level.jobs.size(), 1u);
}

TEST_F(Jobs, TheSpeedUpsWearOffToOne)
{
    level.walkFactor = 2.0f;
    level.workFactor = 1.2f;
    level.dispatchWorkers(1.0f);
    // Both factors drop by 0.5 over one second and stop at 1. 2.0 becomes 1.5, and 1.2 would
    // become 0.7, so it is held at 1.0.
    EXPECT_FLOAT_EQ(level.walkFactor, 1.5f);
    EXPECT_FLOAT_EQ(level.workFactor, 1.0f);
    level.dispatchWorkers(10.0f);
    EXPECT_FLOAT_EQ(level.walkFactor, 1.0f);
}

} // namespace
