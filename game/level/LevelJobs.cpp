// The level's job queue: the player's orders waiting for workers, which
// idle worker takes which job, and the workers' step of each frame.
#include "game/level/Level.h"

#include "game/level/LevelFog.h"
#include "game/level/LevelObject.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelChest.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"

#include <algorithm>

namespace ruvo {

namespace {

constexpr uint32_t kCureAction = 1024;
constexpr uint32_t kChopAction = 1;
constexpr uint32_t kBuildActions = 2 | 4 | 8 | 16 | 32;
constexpr uint32_t kRepairAction = 64;
constexpr uint32_t kBuildQuarry = 4;
constexpr uint32_t kBuildArable = 8;
constexpr uint32_t kBuildGrove = 16;

// The statistics record's counters of finished jobs.
enum JobCounter : unsigned {
    kBuildingsBuilt = 2,
    kArablesBuilt = 3,
    kQuarriesBuilt = 4,
    kGrovesBuilt = 5,
    kMarketsRepaired = 6,
    kTemplesRepaired = 8,
    kTreesCleared = 11,
    kStoneDamsCleared = 12,
    kFishCaught = 13,
    kChestsOpened = 14,
    kBridgesRepaired = 15,
    kRepairs = 16,
};

bool isIdleFor(const LevelWorker& worker, bool sick)
{
    return worker.isIdle() && worker.sick == sick;
}

bool hasIdleWorker(const std::vector<LevelWorker*>& workers, bool sick)
{
    return std::any_of(workers.begin(), workers.end(), [&](const LevelWorker* w) { return isIdleFor(*w, sick); });
}

bool carriesAnything(const LevelWorker& worker)
{
    return std::any_of(std::begin(worker.carried), std::end(worker.carried), [](uint32_t n) { return n != 0; });
}

template <typename T>
bool is(const LevelObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

void countFinishedJob(uint32_t statistics[Level::kStatisticsCount], const LevelObject* target, uint32_t bit)
{
    const bool built = (bit & kBuildActions) != 0;
    const bool repaired = bit == kRepairAction;
    if (built)
        ++statistics[kBuildingsBuilt];
    if (repaired)
        ++statistics[kRepairs];
    // A building raised on a site is the site's job, not the building's:
    // the bit tells what was built, the class what was repaired.
    if (bit == kBuildArable || (repaired && is<LevelArable>(target)))
        ++statistics[kArablesBuilt];
    else if (bit == kBuildQuarry || (repaired && is<LevelQuarry>(target)))
        ++statistics[kQuarriesBuilt];
    else if (bit == kBuildGrove || (repaired && is<LevelGrove>(target)))
        ++statistics[kGrovesBuilt];
    if (repaired) {
        if (is<LevelMarket>(target))
            ++statistics[kMarketsRepaired];
        else if (is<LevelTemple>(target))
            ++statistics[kTemplesRepaired];
        else if (is<LevelBridge>(target))
            ++statistics[kBridgesRepaired];
    }
    if (bit == kChopAction) {
        if (is<LevelStoneDam>(target))
            ++statistics[kStoneDamsCleared];
        else if (is<Tree>(target) || is<LevelDryTree>(target))
            ++statistics[kTreesCleared];
        else if (const auto* lake = dynamic_cast<const Lake*>(target))
            statistics[kFishCaught] += lake->getCatch()[kResourceFood];
        else if (const auto* chest = dynamic_cast<const LevelChest*>(target); chest != nullptr && chest->opened)
            ++statistics[kChestsOpened];
    }
}

// One job to the first idle worker (healthy or sick) that can reach it:
// the cures go to the sick, everything else to the healthy.
bool assignOneJob(Level& level, bool sick)
{
    // 1. The start cells, in worker-list order.
    std::vector<LevelWorker*> idle;
    std::vector<uint32_t> starts;
    for (LevelWorker* worker : level.workers) {
        if (isIdleFor(*worker, sick)) {
            idle.push_back(worker);
            starts.push_back(worker->cellIndex);
        }
    }
    if (idle.empty())
        return false;
    // 2. The first job one of them reaches.
    std::vector<uint32_t> route;
    for (size_t j = 0; j < level.jobs.size(); ++j) {
        const LevelJob job = level.jobs[j];
        if ((job.actionBit == kCureAction) != sick || job.target == nullptr)
            continue;
        const uint32_t from = level.findRoute(job.target->getCells(job.actionBit), starts, job.priority, route);
        if (from >= starts.size())
            continue;
        // 3. The first idle worker on that cell takes it; the queue's
        // reference goes with the job.
        level.jobs.erase(level.jobs.begin() + std::ptrdiff_t(j));
        idle[from]->assign(job);
        job.target->release();
        return true;
    }
    return false;
}

} // namespace

uint32_t Level::queueJobs(LevelObject* object, uint32_t action, uint32_t count)
{
    if (object == nullptr || count == 0)
        return 0;
    const std::vector<WorkCell>& cells = object->getCells(action);
    // No job can take a priority above the largest one: the search stops
    // there when the object has fewer usable cells than jobs asked for.
    uint32_t largest = 0;
    for (const WorkCell& cell : cells)
        largest = std::max(largest, cell.priority);
    // A work cell on open ground that no worker can reach (the far shore of
    // a fallen bridge) would hold its job for ever while a reachable cell
    // waits unused: where some cells can be reached, only those take jobs.
    std::vector<uint32_t> starts;
    for (const LevelWorker* worker : workers)
        starts.push_back(worker->cellIndex);
    std::vector<bool> reached(cells.size(), false);
    std::vector<uint32_t> route;
    for (size_t i = 0; i < cells.size(); ++i)
        reached[i] = findRoute(std::vector<WorkCell>{cells[i]}, starts, 0, route) < starts.size();
    const bool anyReached = std::find(reached.begin(), reached.end(), true) != reached.end();
    uint32_t queued = 0;
    for (uint32_t s = 1; queued < count && s + queued <= largest;) {
        const uint32_t priority = s + queued;
        const auto usable = std::find_if(cells.begin(), cells.end(), [&](const WorkCell& cell) {
            return cell.priority == priority && cell.gridIndex < kCellCount && unitsGrid[cell.gridIndex].cost != 0 &&
                   (!anyReached || reached[size_t(&cell - cells.data())]);
        });
        if (usable == cells.end()) {
            ++s;
            continue;
        }
        object->addRef();
        jobs.push_back(LevelJob{object, action, priority});
        ++queued;
    }
    return queued;
}

void Level::assignWorkers()
{
    assignOneJob(*this, false);
}

void Level::assignSickWorkers()
{
    assignOneJob(*this, true);
}

void Level::removeExpiredWorker()
{
    for (auto it = workers.begin(); it != workers.end(); ++it) {
        LevelWorker* worker = *it;
        if (worker->leaving && worker->fade <= 0.0f) {
            workers.erase(it);
            delete worker;
            return;
        }
    }
}

void Level::dispatchWorkers(float seconds)
{
    // 0.
    removeExpiredWorker();
    // 1-3. A step may bring new workers (a finished hut) and re-sort the
    // list, so the workers of this frame are those there were before it.
    bool mapChanged = false;
    const std::vector<LevelWorker*> stepping = workers;
    for (LevelWorker* worker : stepping) {
        if (worker->isIdle() && carriesAnything(*worker)) {
            addResources(worker->carried);
            std::fill(std::begin(worker->carried), std::end(worker->carried), 0u);
        }
        const uint32_t before = worker->state;
        // The worker lets its target go when it finishes; the count below
        // still needs it.
        const LevelJob finishing = worker->job;
        finishing.addRef();
        switch (worker->state) {
        case kWorkerIdle:
        case kWorkerIdleWalking:
        case kWorkerIdleSitting:
            worker->updateIdle(seconds);
            break;
        case kWorkerWalkingToJob:
            worker->updateWalk(seconds);
            break;
        case kWorkerWorking:
            worker->updateWork(seconds);
            break;
        case kWorkerReturningHome:
            worker->returnHome();
            break;
        case kWorkerCarryingHome:
            worker->updateCarryHome(seconds);
            break;
        default:
            break;
        }
        if (before == kWorkerWorking && worker->state != kWorkerWorking) {
            countFinishedJob(statistics, finishing.target, finishing.actionBit);
            mapChanged = true;
        }
        if (finishing.target != nullptr)
            finishing.target->release();
    }
    // 4.
    if (!jobs.empty() && hasIdleWorker(workers, false))
        assignWorkers();
    if (!jobs.empty() && hasIdleWorker(workers, true))
        assignSickWorkers();
    // 5.
    if (mapChanged) {
        if (fogLayer != nullptr)
            fogLayer->refresh(this);
        rebuildOccupancy();
    }
    // 6.
    walkFactor = std::max(1.0f, walkFactor - 0.5f * seconds);
    workFactor = std::max(1.0f, workFactor - 0.5f * seconds);
}

} // namespace ruvo
