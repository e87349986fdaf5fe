// The navigation grids, the route search over them and which objects the
// workers reach.
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"

#include "tests/support/LevelPlacing.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::place;

namespace {

// Builds a work cell that sits (dx, dy) away from an object's reference cell, centred in that cell
// and facing (0, -1). The tests hand these to place<> as the object's work cells.
WorkCell workCell(int32_t dx, int32_t dy, uint32_t priority)
{
    WorkCell work;
    work.shift = IntPoint{dx, dy};
    work.internalShift = velmara::Vector2{0.5f, 0.5f};
    work.direction = IntPoint{0, -1};
    work.priority = priority;
    return work;
}

// Unlike workCell, this sets gridIndex directly with a zero shift, because findRoute is given
// explicit grid cells rather than cells placed relative to an object.
WorkCell at(uint32_t index, uint32_t priority = 1)
{
    WorkCell work = workCell(0, 0, priority);
    work.gridIndex = index;
    return work;
}

// The state is set after the worker has been added to the level, so the state asked for here is
// the one the test sees.
LevelWorker* addWorker(Level& level, uint32_t index, uint32_t state = kWorkerIdle)
{
    auto* worker = new LevelWorker(index);
    level.addWorker(worker);
    worker->state = state;
    return worker;
}

// Blocks every neighbour of the cell.
void wallIn(Level& level, uint32_t index)
{
    // Neighbour links store a cell index plus one, and 0 means no neighbour, so the link is offset
    // before indexing. Only the surrounding cells are blocked, not the cell itself, and nothing
    // changes in the grids until rebuildOccupancy runs again.
    for (const uint32_t link : level.unitsGrid[index].neighbours) {
        if (link != 0)
            level.blocked[link - 1] = 1;
    }
}

// Consecutive cells of a route are neighbours, and the last one is next to
// the start.
void expectConnected(const Level& level, const std::vector<uint32_t>& route, uint32_t start)
{
    // The start is appended because the route omits it. For a route {t, a} from s, the pairs
    // checked are t->a and a->s, each against the +1-encoded neighbour links.
    std::vector<uint32_t> walk = route;
    walk.push_back(start);
    for (size_t i = 1; i < walk.size(); ++i) {
        const NavigationRecord& record = level.unitsGrid[walk[i - 1]];
        bool linked = false;
        for (const uint32_t link : record.neighbours)
            linked = linked || link == walk[i] + 1;
        EXPECT_TRUE(linked) << walk[i - 1] << " -> " << walk[i];
    }
}

// Scenario events are created and deleted around every test, and each test gets a fresh Level and
// an empty route.
class Routes : public ::testing::Test {
protected:
    void SetUp() override { createScenarioEvents(); }
    void TearDown() override { deleteScenarioEvents(); }

    Level level;
    std::vector<uint32_t> route;
};

// Open ground costs 10 with distance 0, and a blocked cell costs 0 with distance kWall. Any
// nonzero road value, even 3, costs 1, and the road wins over blocked. secondGrid takes no part in
// blocked or roads and stays at 10 everywhere.
TEST_F(Routes, OccupancyPricesOpenGroundRoadsAndWalls)
{
    level.blocked[cell(5, 9)] = 1;
    level.roads[cell(6, 9)] = 3;
    level.roads[cell(7, 9)] = 1;
    level.blocked[cell(7, 9)] = 1;  // a road over a blocked cell is a road
    level.rebuildOccupancy();
    EXPECT_EQ(level.unitsGrid[cell(4, 9)].cost, 10);
    EXPECT_EQ(level.unitsGrid[cell(4, 9)].distance, 0);
    EXPECT_EQ(level.unitsGrid[cell(5, 9)].cost, 0);
    EXPECT_EQ(level.unitsGrid[cell(5, 9)].distance, NavigationRecord::kWall);
    EXPECT_EQ(level.unitsGrid[cell(6, 9)].cost, 1);
    EXPECT_EQ(level.unitsGrid[cell(7, 9)].cost, 1);
    for (const NavigationRecord& record : level.secondGrid) {
        EXPECT_EQ(record.cost, 10);
        EXPECT_EQ(record.distance, 0);
    }
    // Rebuilding again starts over: the blocked cell opens.
    level.blocked[cell(5, 9)] = 0;
    // The grid is rebuilt from the current arrays rather than merged with the earlier result, so
    // the cell that was cleared costs 10 again.
    level.rebuildOccupancy();
    EXPECT_EQ(level.unitsGrid[cell(5, 9)].cost, 10);
    EXPECT_EQ(level.unitsGrid[cell(5, 9)].distance, 0);
}

// Trees and stockades block unitsGrid but leave secondGrid at 10. A construction site blocks both
// grids and marks secondGrid kWall. An invisible hut blocks nothing, and a visible hut blocks both
// grids over its whole footprint.
TEST_F(Routes, ObjectsBlockTheirCellsInTheGridsTheirKindBlocks)
{
    LevelObject* tree = place<Palm01>(level, cell(3, 9), {});
    LevelObject* stockade = place<LevelStockade>(level, cell(4, 9), {});
    LevelObject* site = place<LevelPlaceUnderConstruction>(level, cell(5, 9), {});
    LevelObject* hidden = place<LevelHut>(level, cell(6, 9), {});
    hidden->visible = false;
    LevelObject* hut = place<LevelHut>(level, cell(10, 12), {});
    // The footprint spreads toward lower columns and rows, so (11, 12) and (10, 13) next to it
    // stay open at cost 10.
    hut->footprint = Footprint{2, 2};
    level.rebuildOccupancy();
    EXPECT_EQ(tree->level, &level);
    EXPECT_EQ(level.unitsGrid[cell(3, 9)].cost, 0);
    EXPECT_EQ(level.secondGrid[cell(3, 9)].cost, 10);
    EXPECT_EQ(level.unitsGrid[cell(4, 9)].cost, 0);
    EXPECT_EQ(level.secondGrid[cell(4, 9)].cost, 10);
    EXPECT_EQ(level.unitsGrid[cell(5, 9)].cost, 0);
    EXPECT_EQ(level.secondGrid[cell(5, 9)].cost, 0);
    EXPECT_EQ(level.secondGrid[cell(5, 9)].distance, NavigationRecord::kWall);
    EXPECT_EQ(level.unitsGrid[cell(6, 9)].cost, 10);
    // The 2 x 2 footprint lies up and left of the reference cell.
    for (const uint32_t covered : {cell(10, 12), cell(9, 12), cell(10, 11), cell(9, 11)}) {
        EXPECT_EQ(level.unitsGrid[covered].cost, 0) << covered;
        EXPECT_EQ(level.secondGrid[covered].cost, 0) << covered;
    }
    EXPECT_EQ(level.unitsGrid[cell(11, 12)].cost, 10);
    EXPECT_EQ(level.unitsGrid[cell(10, 13)].cost, 10);
    (void)stockade;
    (void)site;
}

// Footprints are clipped to the map, and an object whose cellIndex is off the map is skipped
// entirely. That is why only two cells, 0 and 1, end up blocked.
TEST_F(Routes, AFootprintOverTheMapsEdgeBlocksOnlyItsCellsOnTheMap)
{
    // Cell 1 is (18, 0): a 3 x 3 footprint there reaches rows -1 and -2.
    LevelObject* hut = place<LevelHut>(level, 1, {});
    hut->footprint = Footprint{3, 3};
    // An object at an index off the map blocks nothing.
    LevelObject* lost = place<LevelHut>(level, 0, {});
    lost->cellIndex = 5000;
    level.rebuildOccupancy();
    EXPECT_EQ(level.unitsGrid[0].cost, 0);  // (17, 0) lies in the footprint
    EXPECT_EQ(level.unitsGrid[1].cost, 0);
    EXPECT_EQ(level.unitsGrid[2].cost, 10);
    unsigned blocked = 0;
    for (const NavigationRecord& record : level.unitsGrid)
        blocked += record.cost == 0 ? 1 : 0;
    EXPECT_EQ(blocked, 2u);

    Level other;
    LevelObject* corner = place<LevelHut>(other, 0, {});
    corner->footprint = Footprint{2, 2};
    other.rebuildOccupancy();
    // Of (17, 0), (16, 0), (17, -1), (16, -1) only cell 0 is on the map.
    blocked = 0;
    for (const NavigationRecord& record : other.unitsGrid)
        blocked += record.cost == 0 ? 1 : 0;
    EXPECT_EQ(blocked, 1u);
}

// On uniform open ground each step costs 10, so the cheapest route needs 7 + 5 = 12 steps through
// neighbouring cells.
TEST_F(Routes, OnOpenGroundTheRouteIsAShortestChainBackToTheStart)
{
    level.rebuildOccupancy();
    const uint32_t start = cell(2, 9);
    const uint32_t target = cell(9, 14);
    EXPECT_TRUE(level.findRouteToCell(start, target, route));
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), target);
    // 7 columns and 5 rows: 12 cells entered, the start not listed.
    EXPECT_EQ(route.size(), 12u);
    expectConnected(level, route, start);
}

// By road, five road cells at 1 each plus the final open cell (9, 9) at 10 cost 15. Going straight
// costs 4 × 10 = 40, so the road route is chosen.
TEST_F(Routes, ARoadIsTakenWhenItCostsLessThanTheShorterWayOverOpenGround)
{
    for (int32_t column = 5; column <= 9; ++column)
        level.roads[cell(column, 10)] = 1;
    level.rebuildOccupancy();
    EXPECT_TRUE(level.findRouteToCell(cell(5, 9), cell(9, 9), route));
    const std::vector<uint32_t> expected{cell(9, 9), cell(9, 10), cell(8, 10), cell(7, 10), cell(6, 10), cell(5, 10)};
    EXPECT_EQ(route, expected);

    // Across open ground the detour costs more: 4 cells straight.
    Level open;
    open.rebuildOccupancy();
    EXPECT_TRUE(open.findRouteToCell(cell(5, 9), cell(9, 9), route));
    EXPECT_EQ(route.size(), 4u);
}

// The only way past the wall is through row 17. Going down from row 9 and back up takes at least 8
// + 8 steps, which is why the route must be longer than 16.
TEST_F(Routes, WallsAreWalkedAroundAndAWalledInTargetHasNoRoute)
{
    // A wall down column 6 from the top of the map (rows 0..4 have no
    // column 6) to row 16, with a gap at row 17.
    for (int32_t row = 5; row <= 16; ++row)
        level.blocked[cell(6, row)] = 1;
    level.rebuildOccupancy();
    const uint32_t start = cell(4, 9);
    EXPECT_TRUE(level.findRouteToCell(start, cell(8, 9), route));
    expectConnected(level, route, start);
    for (const uint32_t step : route)
        EXPECT_NE(level.unitsGrid[step].cost, 0) << step;
    EXPECT_GT(route.size(), 16u);

    const uint32_t shut = cell(12, 13);
    wallIn(level, shut);
    level.rebuildOccupancy();
    // When no route exists, findRouteToCell returns false and leaves the route empty.
    EXPECT_FALSE(level.findRouteToCell(start, shut, route));
    EXPECT_TRUE(route.empty());
    // A blocked target, and a blocked start.
    EXPECT_FALSE(level.findRouteToCell(start, cell(6, 9), route));
    EXPECT_FALSE(level.findRouteToCell(cell(6, 9), start, route));
}

// Indices that are not on the map give no route. findRoute returns the index of the start that the
// route comes from, or starts.size() when there is no route. That is why an empty start list gives
// 0 and a single start with no targets gives 1.
TEST_F(Routes, CellsOffTheMapAndEmptyListsGiveNoRoute)
{
    level.rebuildOccupancy();
    EXPECT_FALSE(level.findRouteToCell(cell(4, 9), 468, route));
    EXPECT_FALSE(level.findRouteToCell(cell(4, 9), 0xffffffffu, route));
    EXPECT_FALSE(level.findRouteToCell(468, cell(4, 9), route));
    EXPECT_FALSE(level.findRouteToCell(100000, cell(4, 9), route));
    const std::vector<WorkCell> cells{at(cell(8, 9))};
    EXPECT_EQ(level.findRoute(cells, {}, 0, route), 0u);
    EXPECT_EQ(level.findRoute({}, {cell(4, 9)}, 0, route), 1u);
    // A work cell off the map is no target; the others still are.
    const std::vector<WorkCell> mixed{at(700), at(cell(8, 9))};
    // Start 999 is skipped, so the route comes from index 1. Priority 0 accepts the priority-1
    // work cells, here and in the later calls that pass 0.
    EXPECT_EQ(level.findRoute(mixed, {999, cell(4, 9)}, 0, route), 1u);
    EXPECT_EQ(route.front(), cell(8, 9));
    // A start off the map matches no work cell off the map either.
    EXPECT_EQ(level.findRoute({at(700)}, {700}, 0, route), 1u);
}

// When a start already stands on a work cell of the requested priority, the route is just that
// cell and its start index is returned.
TEST_F(Routes, AStartOnAWorkCellOfThePriorityIsTheWholeRoute)
{
    level.rebuildOccupancy();
    const std::vector<WorkCell> cells{at(cell(8, 9), 1), at(cell(4, 9), 2)};
    EXPECT_EQ(level.findRoute(cells, {cell(2, 9), cell(4, 9)}, 2, route), 1u);
    EXPECT_EQ(route, std::vector<uint32_t>{cell(4, 9)});
    // Of priority 1 the start is no work cell: a real route to (8, 9).
    EXPECT_EQ(level.findRoute(cells, {cell(4, 9)}, 1, route), 0u);
    EXPECT_EQ(route.size(), 4u);
    // No work cell has priority 3.
    EXPECT_EQ(level.findRoute(cells, {cell(2, 9)}, 3, route), 1u);
}

// Measured from (12, 12), start (14, 12) is 2 steps away and (12, 15) is 3, so index 1 wins with a
// route of 2 cells. Once (14, 12) is blocked, the search falls back to index 2.
TEST_F(Routes, TheNearestOfSeveralStartsIsTheOneTheRouteComesFrom)
{
    level.rebuildOccupancy();
    const std::vector<WorkCell> cells{at(cell(12, 12))};
    const std::vector<uint32_t> starts{cell(2, 9), cell(14, 12), cell(12, 15)};
    EXPECT_EQ(level.findRoute(cells, starts, 0, route), 1u);
    EXPECT_EQ(route.size(), 2u);
    expectConnected(level, route, starts[1]);
    // Two starts on one cell: the first of them.
    EXPECT_EQ(level.findRoute(cells, {cell(12, 15), cell(12, 15)}, 0, route), 0u);
    // A blocked start is skipped.
    level.blocked[cell(14, 12)] = 1;
    level.rebuildOccupancy();
    EXPECT_EQ(level.findRoute(cells, starts, 0, route), 2u);
}

// Palms block unitsGrid but not secondGrid. With the last argument false, the route goes straight
// through the column of palms in 4 cells. With true, it has to go round. A hut blocks both grids,
// so it forces a detour even with false.
TEST_F(Routes, TheSecondGridLetsRoutesThroughTreesButNotThroughBuildings)
{
    for (int32_t row = 8; row <= 18; ++row)
        place<Palm01>(level, cell(8, row), {});
    level.rebuildOccupancy();
    const uint32_t start = cell(6, 12);
    const uint32_t target = cell(10, 12);
    EXPECT_TRUE(level.findRouteToCell(start, target, route, false));
    EXPECT_EQ(route.size(), 4u);
    EXPECT_TRUE(level.findRouteToCell(start, target, route, true));
    EXPECT_GT(route.size(), 4u);
    place<LevelHut>(level, cell(9, 12), {});
    level.rebuildOccupancy();
    EXPECT_TRUE(level.findRouteToCell(start, target, route, false));
    EXPECT_GT(route.size(), 4u);
}

// findPath floods the array it is given in place. Distance is both an input and an output: it
// holds the starting distance going in and the next distance to use coming out.
TEST_F(Routes, TheFloodEndsWithoutTargetsAndOnAGridNeverBuilt)
{
    NavigationRecord grid[Level::kCellCount];
    std::copy(std::begin(level.unitsGrid), std::end(level.unitsGrid), grid);
    // Costs all 0, as the constructor leaves them: nothing spreads.
    grid[40].distance = 1;
    int32_t distance = 1;
    uint32_t found = 12345;
    EXPECT_FALSE(Level::findPath(grid, &distance, &found));
    EXPECT_EQ(found, 12345u);
    unsigned reached = 0;
    for (const NavigationRecord& record : grid)
        reached += record.distance != 0 ? 1 : 0;
    EXPECT_EQ(reached, 1u);

    level.rebuildOccupancy();
    std::copy(std::begin(level.unitsGrid), std::end(level.unitsGrid), grid);
    grid[40].distance = 1;
    distance = 1;
    // Every cell on the open map is reached, and distance has moved past 1. findPath still returns
    // false because there is no target cell.
    EXPECT_FALSE(Level::findPath(grid, &distance, &found));
    for (const NavigationRecord& record : grid)
        EXPECT_GT(record.distance, 0);
    EXPECT_GT(distance, 1);
}

// The flood one distance at a time, as the route search is described: each
// pass spreads from the cells at its distance, in cell order.
bool floodByEveryDistance(NavigationRecord grid[Level::kCellCount], int32_t* distance, uint32_t* found)
{
    // This is the reference for findPath. Each pass d spreads only from cells at exactly distance
    // d, so a cell keeps the first distance it gets, which is also its lowest. For example, a seed
    // at 1 gives a road neighbour 2 and an open neighbour 11, and the pass at 2 runs before the
    // pass at 11.
    for (int32_t d = *distance;; ++d) {
        bool reached = false;
        bool changed = false;
        for (uint32_t i = 0; i < Level::kCellCount; ++i) {
            if (grid[i].distance != d) {
                // This keeps the passes going across gaps in distance. Distances from 3 to 10 may
                // hold no cells while cells at 11 still wait to spread, and only when no cell is
                // waiting does the flood stop.
                changed = changed || (grid[i].distance > d && grid[i].distance < NavigationRecord::kTarget);
                continue;
            }
            for (const uint32_t link : grid[i].neighbours) {
                if (link == 0 || grid[link - 1].cost == 0)
                    continue;
                NavigationRecord& next = grid[link - 1];
                // Reaching a target records it and still gives it a distance. If several targets
                // are reached in one pass, found ends up as the last one met in cell and neighbour
                // order.
                if (next.distance == NavigationRecord::kTarget) {
                    *found = link - 1;
                    next.distance = d + next.cost;
                    reached = true;
                } else if (next.distance == 0) {
                    next.distance = d + next.cost;
                    changed = true;
                }
            }
        }
        // The flood stops after the pass that reaches a target, or after a pass that changed
        // nothing. Either way it hands back d + 1 as the next distance.
        if (reached || !changed) {
            *distance = d + 1;
            return reached;
        }
    }
}

// The fixed seed makes the 40 random maps repeatable. Roughly 10% of cells are blocked and 30% are
// roads, with 1 to 3 seeds and up to 3 targets, and targets are placed only on unseeded cells. The
// result, found, the distance out and every cell's distance must all match the reference.
TEST_F(Routes, TheFloodLeavesTheGridAsOnePassPerDistanceWould)
{
    // Roads, walls, a few starts and targets, in many arrangements.
    std::srand(7);
    for (int round = 0; round < 40; ++round) {
        for (uint32_t i = 0; i < Level::kCellCount; ++i) {
            const int kind = std::rand() % 10;
            level.blocked[i] = kind == 0 ? 1 : 0;
            level.roads[i] = kind >= 7 ? 1 : 0;
        }
        level.rebuildOccupancy();
        NavigationRecord grid[Level::kCellCount];
        std::copy(std::begin(level.unitsGrid), std::end(level.unitsGrid), grid);
        for (int k = 0; k < 1 + round % 3; ++k)
            grid[std::rand() % Level::kCellCount].distance = 1;
        for (int k = 0; k < round % 4; ++k) {
            NavigationRecord& target = grid[std::rand() % Level::kCellCount];
            if (target.distance == 0)
                target.distance = NavigationRecord::kTarget;
        }
        NavigationRecord expected[Level::kCellCount];
        std::copy(std::begin(grid), std::end(grid), expected);
        int32_t distance = 1;
        int32_t expectedDistance = 1;
        uint32_t found = 0;
        uint32_t expectedFound = 0;
        const bool reached = Level::findPath(grid, &distance, &found);
        ASSERT_EQ(reached, floodByEveryDistance(expected, &expectedDistance, &expectedFound)) << round;
        EXPECT_EQ(found, expectedFound) << round;
        EXPECT_EQ(distance, expectedDistance) << round;
        for (uint32_t i = 0; i < Level::kCellCount; ++i)
            ASSERT_EQ(grid[i].distance, expected[i].distance) << round << " cell " << i;
    }
}

// rebuildOccupancy also sets hideContextButton. A hut whose work cell no worker can walk to is
// hidden, while a decoration's flag is left as it is.
TEST_F(Routes, ReachabilityMarksWhatNoWorkerCanWalkTo)
{
    LevelObject* near = place<LevelHut>(level, cell(10, 12), {workCell(1, 0, 1)});
    LevelObject* shut = place<LevelHut>(level, cell(18, 14), {workCell(0, 1, 1)});
    LevelObject* decoration = place<LevelHut>(level, cell(18, 10), {workCell(0, 1, 1)});
    decoration->decoration = true;
    decoration->hideContextButton = false;
    wallIn(level, cell(18, 15));
    level.blocked[cell(18, 14)] = 0;  // the hut's own cell is blocked by the hut
    addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    EXPECT_FALSE(near->hideContextButton);
    EXPECT_TRUE(shut->hideContextButton);
    EXPECT_FALSE(decoration->hideContextButton);

    // Only workers waiting for rescue, or faded out: nothing is reached.
    level.workers[0]->state = kWorkerNew;
    level.updateReachability();
    EXPECT_TRUE(near->hideContextButton);
    level.workers[0]->state = kWorkerIdle;
    level.workers[0]->leaving = true;
    level.workers[0]->fade = 0.0f;
    level.updateReachability();
    EXPECT_TRUE(near->hideContextButton);
    level.workers[0]->fade = 0.5f;
    level.updateReachability();
    EXPECT_FALSE(near->hideContextButton);
}

// Hut work cells: (11, 12) at priority 1 and (10, 13) at priority 2. Bridge work cells: (12, 13)
// at priority 1 and (13, 12) at priority 2. Only the hut, whose priority-1 cell is the tree's
// entrance, is out of reach.
TEST_F(Routes, ABuildingWhoseWorkCellIsAnotherObjectsEntranceIsOutOfReach)
{
    LevelObject* hut = place<LevelHut>(level, cell(10, 12), {workCell(1, 0, 1), workCell(0, 1, 2)});
    LevelObject* bridge = place<LevelBridge>(level, cell(12, 12), {workCell(0, 1, 1), workCell(1, 0, 2)});
    // A tree without footprint whose entrance is shifted onto both
    // objects' work cells, so that the cells themselves stay walkable.
    LevelObject* tree = place<Palm01>(level, cell(11, 14), {});
    tree->cellShift = cell(11, 12) - cell(11, 14);
    tree->visible = true;
    LevelObject* other = place<Palm01>(level, cell(12, 14), {});
    other->cellShift = cell(13, 12) - cell(12, 14);
    addWorker(level, cell(4, 12));
    level.rebuildOccupancy();
    EXPECT_TRUE(hut->hideContextButton);
    EXPECT_FALSE(bridge->hideContextButton);
    // Once the tree is invisible, its entrance no longer counts and the hut is back in reach.
    tree->visible = false;
    level.rebuildOccupancy();
    EXPECT_FALSE(hut->hideContextButton);
}

// The decoration hut is passed over. A new worker becomes idle only if it has a route to the
// usable hut's work cell, so the walled-in worker stays in kWorkerNew.
TEST_F(Routes, NewWorkersAreRescuedOnlyWithARouteToTheFirstUsableHut)
{
    LevelObject* decoration = place<LevelHut>(level, cell(4, 10), {workCell(1, 0, 1)});
    decoration->decoration = true;
    place<LevelHut>(level, cell(12, 12), {workCell(1, 0, 1)});
    LevelWorker* free = addWorker(level, cell(4, 15), kWorkerNew);
    LevelWorker* shut = addWorker(level, cell(20, 17), kWorkerNew);
    wallIn(level, cell(20, 17));
    level.rebuildOccupancy();
    EXPECT_EQ(free->state, kWorkerIdle);
    EXPECT_EQ(shut->state, kWorkerNew);
    EXPECT_EQ(level.countFreeWorkers(), 1u);

    // Without a hut nobody is rescued.
    Level empty;
    LevelWorker* alone = addWorker(empty, cell(4, 15), kWorkerNew);
    empty.rebuildOccupancy();
    EXPECT_EQ(alone->state, kWorkerNew);
}

// With no fog, updateFogDisabled clears disabled on ordinary objects but leaves a decoration's
// flag set.
TEST_F(Routes, WithoutFogNothingIsDisabled)
{
    LevelObject* hut = place<LevelHut>(level, cell(10, 12), {workCell(1, 0, 1)});
    LevelObject* decoration = place<LevelHut>(level, cell(12, 12), {});
    decoration->decoration = true;
    hut->disabled = true;
    decoration->disabled = true;
    level.updateFogDisabled();
    EXPECT_FALSE(hut->disabled);
    EXPECT_TRUE(decoration->disabled);
}

} // namespace
