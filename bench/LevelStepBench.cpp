// One simulation step of a running level whose every cell holds an object,
// with twenty workers walking their routes.
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelWorker.h"

#include <benchmark/benchmark.h>

namespace {

// A map object that stands and offers nothing.
class Standing : public ruvo::LevelObject {
public:
    explicit Standing(uint32_t cell) : LevelObject(cell, ruvo::Footprint{1, 1}) { visible = false; }
    const ruvo::ActionDesc* getActionDesc(uint32_t) const override { return ruvo::defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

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
    for (uint32_t i = 0; i < 20; ++i) {
        auto* worker = new ruvo::LevelWorker(ruvo::LevelGrid::cellIndex(2 + int32_t(i), 12));
        worker->level = &level;
        worker->state = ruvo::kWorkerIdleWalking;
        level.workers.push_back(worker);
    }
    for (auto _ : state) {
        level.simulate(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SimulateFullMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
