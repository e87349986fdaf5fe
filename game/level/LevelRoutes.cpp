// The level's navigation grids, the wavefront route search over them, and
// which objects the workers can reach.
#include "game/level/Level.h"

#include "game/level/LevelBuilding.h"
#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"

#include <algorithm>
#include <cstring>

namespace ruvo {

namespace {

constexpr uint8_t kOpenCost = 10;
constexpr uint8_t kRoadCost = 1;
// Every action bit: the work cells of all of an object's actions.
constexpr uint32_t kAllActions = 0x7ff;

using Grid = NavigationRecord[LevelGrid::kCellCount];

bool isOnMap(uint32_t cell)
{
    return cell < LevelGrid::kCellCount;
}

bool hasPriority(const WorkCell& cell, uint32_t priority)
{
    return priority == 0 || cell.priority == priority;
}

// The cells an object stands on: its own for a single cell, else those of
// its footprint rectangle that the object says it covers.
template <typename Mark>
void forEachOccupiedCell(const LevelObject& object, Mark mark)
{
    if (object.footprint.width <= 1 && object.footprint.height <= 1) {
        if (isOnMap(object.cellIndex))
            mark(object.cellIndex);
        return;
    }
    const GridCell reference = LevelGrid::cellFromIndex(object.entranceCell());
    for (uint32_t dy = 0; dy < object.footprint.height; ++dy) {
        for (uint32_t dx = 0; dx < object.footprint.width; ++dx) {
            const int32_t column = reference.column - int32_t(dx);
            const int32_t row = reference.row - int32_t(dy);
            // A footprint reaching over the map's edge covers no cell there
            // (and never cell 0 by way of an invalid one).
            if (LevelGrid::isValidCell(column, row) && object.isFootprintCell(dx, dy))
                mark(LevelGrid::cellIndex(column, row));
        }
    }
}

bool blocksSecondGrid(const LevelObject& object)
{
    if (dynamic_cast<const LevelStockade*>(&object) != nullptr)
        return false;
    return dynamic_cast<const LevelBuilding*>(&object) != nullptr ||
           dynamic_cast<const LevelPlaceUnderConstruction*>(&object) != nullptr;
}

bool isStartCell(const std::vector<uint32_t>& starts, uint32_t cell)
{
    return std::find(starts.begin(), starts.end(), cell) != starts.end();
}

// The neighbour of the largest positive drop in distance; the earlier one
// on equal drops. The map's size when there is none.
uint32_t downhillNeighbour(const Grid& grid, uint32_t cell)
{
    const NavigationRecord& record = grid[cell];
    uint32_t best = LevelGrid::kCellCount;
    int64_t bestDrop = 0;
    for (const uint32_t link : record.neighbours) {
        if (link == 0)
            continue;
        const int32_t distance = grid[link - 1].distance;
        if (distance == 0)
            continue;
        const int64_t drop = int64_t(record.distance) - int64_t(distance);
        if (drop > bestDrop) {
            bestDrop = drop;
            best = link - 1;
        }
    }
    return best;
}

// Every work cell of every action of the object.
template <typename Visit>
bool anyWorkCell(const LevelObject& object, Visit visit)
{
    for (const uint32_t bit : g_actionBits) {
        for (const WorkCell& cell : object.getCells(bit)) {
            if (visit(cell))
                return true;
        }
    }
    return false;
}

} // namespace

bool Level::findPath(NavigationRecord grid[kCellCount], int32_t* distance, uint32_t* found)
{
    int32_t d = *distance;
    for (;;) {
        bool reached = false;
        // The least distance still to spread from after this pass. The
        // passes in between would find no cell at their distance, so the
        // wave goes on from there at once; open ground costs ten, and most
        // distances hold no cell.
        int32_t waiting = NavigationRecord::kTarget;
        for (uint32_t i = 0; i < kCellCount; ++i) {
            const NavigationRecord& record = grid[i];
            if (record.distance != d) {
                if (record.distance > d && record.distance < NavigationRecord::kTarget)
                    waiting = std::min(waiting, record.distance);
                continue;
            }
            for (const uint32_t link : record.neighbours) {
                if (link == 0 || link > kCellCount)
                    continue;
                NavigationRecord& next = grid[link - 1];
                // A blocked cell is a wall even in a grid whose walls were
                // never marked.
                if (next.cost == 0)
                    continue;
                if (next.distance == NavigationRecord::kTarget) {
                    *found = link - 1;
                    next.distance = d + next.cost;
                    reached = true;
                } else if (next.distance == 0) {
                    next.distance = d + next.cost;
                    waiting = std::min(waiting, next.distance);
                }
            }
        }
        if (reached || waiting == NavigationRecord::kTarget) {
            *distance = d + 1;
            return reached;
        }
        d = waiting;
    }
}

uint32_t Level::findRoute(const std::vector<WorkCell>& cells, const std::vector<uint32_t>& starts,
                          uint32_t priority, std::vector<uint32_t>& route, bool useUnitsGrid) const
{
    const uint32_t none = uint32_t(starts.size());
    route.clear();
    // 1. Nothing to search from or to.
    if (starts.empty() || cells.empty())
        return none;
    // 2. Standing on a work cell already.
    for (uint32_t s = 0; s < none; ++s) {
        for (const WorkCell& cell : cells) {
            if (hasPriority(cell, priority) && cell.gridIndex == starts[s] && isOnMap(starts[s])) {
                route.push_back(starts[s]);
                return s;
            }
        }
    }
    // 3. The start cells on a working copy of the grid.
    Grid grid;
    std::memcpy(grid, useUnitsGrid ? unitsGrid : secondGrid, sizeof grid);
    bool anyStart = false;
    for (const uint32_t start : starts) {
        if (isOnMap(start) && grid[start].cost != 0) {
            grid[start].distance = 1;
            anyStart = true;
        }
    }
    if (!anyStart)
        return none;
    // 4. The targets.
    bool anyTarget = false;
    for (const WorkCell& cell : cells) {
        if (hasPriority(cell, priority) && isOnMap(cell.gridIndex) && grid[cell.gridIndex].cost != 0) {
            grid[cell.gridIndex].distance = NavigationRecord::kTarget;
            anyTarget = true;
        }
    }
    if (!anyTarget)
        return none;
    // 5. The flood.
    int32_t distance = 1;
    uint32_t current = kCellCount;
    if (!findPath(grid, &distance, &current))
        return none;
    // 6. Back from the target to a start cell. Each step lowers the
    // distance, so the walk ends within the map's cell count.
    for (uint32_t steps = 0; steps <= kCellCount; ++steps) {
        if (isStartCell(starts, current) && grid[current].distance == 1) {
            const auto at = std::find(starts.begin(), starts.end(), current);
            return uint32_t(at - starts.begin());
        }
        route.push_back(current);
        current = downhillNeighbour(grid, current);
        if (current == kCellCount)
            break;
    }
    route.clear();
    return none;
}

bool Level::findRouteFrom(const std::vector<WorkCell>& cells, uint32_t start, uint32_t priority,
                          std::vector<uint32_t>& route, bool useUnitsGrid) const
{
    return findRoute(cells, std::vector<uint32_t>{start}, priority, route, useUnitsGrid) == 0;
}

bool Level::findRouteToCell(uint32_t start, uint32_t target, std::vector<uint32_t>& route, bool useUnitsGrid) const
{
    WorkCell cell;
    cell.internalShift = velmara::Vector2{0.5f, 0.5f};
    cell.gridIndex = target;
    // Any target: an index off the map is none.
    if (!isOnMap(target)) {
        route.clear();
        return false;
    }
    return findRouteFrom(std::vector<WorkCell>{cell}, start, 0, route, useUnitsGrid);
}

void Level::rebuildOccupancy()
{
    // 1. The units' grid from the blocking mask, the roads and the fog.
    for (uint32_t i = 0; i < kCellCount; ++i) {
        unitsGrid[i].distance = 0;
        unitsGrid[i].cost = blocked[i] == 0 ? kOpenCost : 0;
        if (roads[i] != 0)
            unitsGrid[i].cost = kRoadCost;
        if (isCellFogged(i))
            unitsGrid[i].cost = 0;
    }
    // 2. The second grid: open everywhere.
    for (NavigationRecord& record : secondGrid) {
        record.cost = kOpenCost;
        record.distance = 0;
    }
    // 3. The cells the objects stand on.
    for (LevelObject* object : objects) {
        object->level = this;
        if (!object->visible)
            continue;
        const bool second = blocksSecondGrid(*object);
        forEachOccupiedCell(*object, [&](uint32_t cell) {
            unitsGrid[cell].cost = 0;
            if (second)
                secondGrid[cell].cost = 0;
        });
    }
    // 4. The walls.
    for (uint32_t i = 0; i < kCellCount; ++i) {
        if (unitsGrid[i].cost == 0)
            unitsGrid[i].distance = NavigationRecord::kWall;
        if (secondGrid[i].cost == 0)
            secondGrid[i].distance = NavigationRecord::kWall;
    }
    // 5.
    checkWorkersReachHut();
    updateReachability();
    updateFogDisabled();
}

void Level::updateReachability()
{
    // 1. Everything the workers can walk to.
    Grid grid;
    std::memcpy(grid, unitsGrid, sizeof grid);
    bool anyStart = false;
    for (const LevelWorker* worker : workers) {
        if (worker->state == kWorkerNew || (worker->leaving && worker->fade <= 0.0f))
            continue;
        if (isOnMap(worker->cellIndex) && grid[worker->cellIndex].cost != 0) {
            grid[worker->cellIndex].distance = 1;
            anyStart = true;
        }
    }
    if (anyStart) {
        int32_t distance = 1;
        uint32_t found = 0;
        findPath(grid, &distance, &found);
    }
    const auto reached = [&](uint32_t cell) {
        return isOnMap(cell) && grid[cell].cost != 0 && grid[cell].distance > 0 &&
               grid[cell].distance < NavigationRecord::kTarget;
    };
    // 2. Each object by its work cells.
    for (LevelObject* object : objects) {
        if (object->decoration)
            continue;
        bool reachable = anyWorkCell(*object, [&](const WorkCell& cell) { return reached(cell.gridIndex); });
        const bool entranceMatters =
            (dynamic_cast<const LevelBuilding*>(object) != nullptr &&
             dynamic_cast<const LevelBridge*>(object) == nullptr) ||
            dynamic_cast<const LevelPlaceUnderConstruction*>(object) != nullptr;
        if (reachable && entranceMatters) {
            const bool onEntrance = anyWorkCell(*object, [&](const WorkCell& cell) {
                for (const LevelObject* other : objects) {
                    if (isOnMap(cell.gridIndex) && other != object && other->visible &&
                        other->entranceCell() == cell.gridIndex)
                        return true;
                }
                return false;
            });
            reachable = !onEntrance;
        }
        object->hideContextButton = !reachable;
    }
}

void Level::updateFogDisabled()
{
    for (LevelObject* object : objects) {
        if (object->decoration)
            continue;
        if (fogLayer == nullptr) {
            object->disabled = false;
            continue;
        }
        const auto covered = [&](uint32_t cell) { return isOnMap(cell) && isCellFogged(cell); };
        object->disabled = covered(object->cellIndex) ||
                           anyWorkCell(*object, [&](const WorkCell& cell) { return covered(cell.gridIndex); });
    }
}

bool Level::isCellFogged(uint32_t cell) const
{
    return fog && fogLayer != nullptr && fogLayer->isCellCovered(cell);
}

void Level::checkWorkersReachHut()
{
    const LevelHut* hut = nullptr;
    for (const LevelObject* object : objects) {
        const auto* candidate = dynamic_cast<const LevelHut*>(object);
        if (candidate != nullptr && !candidate->decoration && !candidate->hideContextButton) {
            hut = candidate;
            break;
        }
    }
    if (hut == nullptr)
        return;
    const std::vector<WorkCell>& cells = hut->getCells(kAllActions);
    std::vector<uint32_t> route;
    for (LevelWorker* worker : workers) {
        if (worker->state == kWorkerNew && findRouteFrom(cells, worker->cellIndex, 0, route))
            worker->setIdle();
    }
}

uint32_t Level::getActionsWithFreeCells(const LevelObject* object, uint32_t mask) const
{
    if (object == nullptr)
        return 0;
    uint32_t kept = 0;
    for (const uint32_t bit : g_actionBits) {
        if ((mask & bit) == 0)
            continue;
        std::vector<uint32_t> priorities;
        for (const WorkCell& cell : object->getCells(bit)) {
            if (isOnMap(cell.gridIndex) && unitsGrid[cell.gridIndex].cost != 0 &&
                std::find(priorities.begin(), priorities.end(), cell.priority) == priorities.end())
                priorities.push_back(cell.priority);
        }
        if (priorities.size() >= object->getActionDesc(bit)->workers)
            kept |= bit;
    }
    return kept;
}

} // namespace ruvo
