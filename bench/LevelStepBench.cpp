// One simulation step of a running level whose every cell holds an object,
// with twenty workers walking their routes across the map the whole time.
#include "game/app/WorkCell.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelWorker.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint32_t kWorkers = 20;

// A map object that stands and offers nothing; the workers walk past it.
class Standing : public ruvo::LevelObject {
public:
    explicit Standing(uint32_t cell) : LevelObject(cell, ruvo::Footprint{1, 1}) { visible = false; }
    const ruvo::ActionDesc* getActionDesc(uint32_t) const override { return ruvo::defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

bool isWalking(const ruvo::LevelWorker& worker)
{
    return worker.state == ruvo::kWorkerIdleWalking && worker.path.size() >= 2;
}

// Sends the worker on a walk to the map corner farther from it.
bool sendAcross(ruvo::LevelWorker& worker)
{
    ruvo::WorkCell corner;
    corner.gridIndex = worker.cellIndex < ruvo::Level::kCellCount / 2 ? ruvo::Level::kCellCount - 1 : 0;
    if (!worker.goTo(std::vector<ruvo::WorkCell>{corner}, 0, true))
        return false;
    worker.state = ruvo::kWorkerIdleWalking;
    return true;
}

void BM_SimulateFullMap(benchmark::State& state)
{
    ruvo::createScenarioEvents();
    ruvo::Level level;
    level.playTime = 1.0e9f;
    level.timeLeft = 1.0e9f;
    level.state = ruvo::kLevelRunning;
    for (uint32_t cell = 0; cell < ruvo::Level::kCellCount; ++cell)
        level.addObject(new Standing(cell));
    level.rebuildOccupancy();
    for (uint32_t i = 0; i < kWorkers; ++i) {
        auto* worker = new ruvo::LevelWorker(ruvo::LevelGrid::cellIndex(2 + int32_t(i), 12 + int32_t(i % 3)));
        worker->level = &level;
        level.workers.push_back(worker);
        if (!sendAcross(*worker)) {
            state.SkipWithError("a worker found no route across the map");
            return;
        }
    }
    uint64_t walking = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        level.simulate(1.0f / 60.0f);
        benchmark::ClobberMemory();
        // A worker at its corner turns round; that rarely happens, and
        // outside the measured time.
        uint32_t now = 0;
        for (const ruvo::LevelWorker* worker : level.workers)
            now += isWalking(*worker);
        walking += now;
        ++steps;
        if (now == kWorkers)
            continue;
        state.PauseTiming();
        for (ruvo::LevelWorker* worker : level.workers) {
            if (!isWalking(*worker))
                sendAcross(*worker);
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = double(level.objects.size());
    state.counters["walking"] = steps != 0 ? double(walking) / double(steps) : 0.0;
    ruvo::deleteScenarioEvents();
}
BENCHMARK(BM_SimulateFullMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
