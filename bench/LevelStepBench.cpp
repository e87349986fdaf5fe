// One simulation step of a running level whose every cell holds an object,
// with twenty workers walking their routes across the map the whole time;
// one whole step (update and simulate) of a map covered with quarries of
// every grade at work, their cranes and masons moving, and of a map of long
// fences, two of them being broken; over the pictures and balance of the
// build's packages.
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DriverStub.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/app/WorkCell.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWorkers = 20;

// The build's packages read through a stub driver, the scenario events made
// and the balance loaded, for as long as it lives.
class BuildDataSet {
public:
    BuildDataSet() : m_package(velmara::String(VELMARA_BUILD_DIR "/data.dpak"))
    {
        velmara::filesystem::addProvider(&m_package);
        velmara::video::texturesmanager::registerImageReader(&m_png);
        velmara::video::g_driver = &m_driver;
        ruvo::createScenarioEvents();
        loaded = ruvo::Settings::load();
    }
    ~BuildDataSet()
    {
        ruvo::releaseObjectAtlases();
        ruvo::deleteScenarioEvents();
        velmara::video::g_driver = nullptr;
        velmara::video::texturesmanager::unregisterImageReader(&m_png);
        velmara::filesystem::removeProvider(&m_package);
    }
    BuildDataSet(const BuildDataSet&) = delete;
    BuildDataSet& operator=(const BuildDataSet&) = delete;

    bool loaded = false;

private:
    velmara::filesystem::PackageProvider m_package;
    velmara::video::PNGImageReader m_png;
    velmara::video::DriverStub m_driver;
};

// A level running with all the time in the world and a rock goal never
// met: it runs on.
void runOn(ruvo::Level& level)
{
    level.playTime = 1.0e9f;
    level.timeLeft = 1.0e9f;
    level.state = ruvo::kLevelRunning;
    level.tasks[0].code = 257;
    level.tasks[0].count = 1000000000;
}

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

// A map of production buildings at work, made by make for each 2 x 2 block
// of a lattice, stepped as the game steps a level while twenty workers
// walk its lanes; working tells a building that is in its cycle.
template <class Make, class Working>
void stepProductionMap(benchmark::State& state, Make make, Working working)
{
    const BuildDataSet data;
    if (!data.loaded) {
        state.SkipWithError("the packages' settings.xml does not load");
        return;
    }
    {
        ruvo::Level level;
        runOn(level);
        for (int32_t& maximum : level.maximumGrade)
            maximum = 4;
        // A building of grade 1 to 4 on every 2 x 2 block of a lattice that
        // leaves a lane between them (rows 2, 5, 8, ..., columns 2, 5, 8,
        // ...), so that the workers walking the lanes reach them all.
        uint32_t grade = 0;
        for (int32_t row = 1; row < ruvo::LevelGrid::kRowCount; row += 3) {
            for (int32_t column = 1; column < 32; column += 3) {
                if (!ruvo::LevelGrid::isValidCell(column, row) || !ruvo::LevelGrid::isValidCell(column - 1, row - 1))
                    continue;
                ruvo::LevelProductionBuilding* building = make(ruvo::LevelGrid::cellIndex(column, row), grade);
                building->setGrade(1 + grade++ % 4);
                building->refreshSprites();
                building->refreshFlags();
                level.addObject(building);
            }
        }
        for (uint32_t i = 0; i < kWorkers; ++i) {
            auto* worker = new ruvo::LevelWorker(ruvo::LevelGrid::cellIndex(2 + 3 * int32_t(i % 6), 11));
            worker->level = &level;
            worker->state = ruvo::kWorkerIdle;
            level.workers.push_back(worker);
        }
        level.rebuildOccupancy();
        for (ruvo::LevelWorker* worker : level.workers)
            sendAcross(*worker);
        for (int i = 0; i < 600; ++i) {
            level.update(1.0f / 60.0f, nullptr);
            level.simulate(1.0f / 60.0f);
        }
        uint64_t busy = 0;
        uint64_t steps = 0;
        for (auto _ : state) {
            level.update(1.0f / 60.0f, nullptr);
            level.simulate(1.0f / 60.0f);
            // The player takes every drop that has landed.
            for (ruvo::LevelDrop* drop : level.drops) {
                if (drop->timer <= 0.0f)
                    drop->taken = drop->released = true;
            }
            benchmark::ClobberMemory();
            state.PauseTiming();
            for (ruvo::LevelWorker* worker : level.workers) {
                if (!isWalking(*worker))
                    sendAcross(*worker);
            }
            state.ResumeTiming();
            for (const ruvo::LevelObject* object : level.objects)
                busy += working(*object);
            ++steps;
        }
        state.counters["buildings"] = double(level.objects.size());
        state.counters["working"] = steps != 0 ? double(busy) / double(steps) : 0.0;
        level.clear();
    }
}

void BM_StepMapOfQuarries(benchmark::State& state)
{
    stepProductionMap(
        state, [](uint32_t cell, uint32_t) -> ruvo::LevelProductionBuilding* { return new ruvo::LevelQuarry(cell); },
        [](const ruvo::LevelObject& object) {
            const auto* quarry = dynamic_cast<const ruvo::LevelQuarry*>(&object);
            return quarry != nullptr && quarry->craneState != ruvo::kCraneIdle;
        });
}
BENCHMARK(BM_StepMapOfQuarries)->Unit(benchmark::kMicrosecond);

// Groves and fields in turn, their gardeners and farmers at work.
void BM_StepMapOfGrovesAndFields(benchmark::State& state)
{
    stepProductionMap(
        state,
        [](uint32_t cell, uint32_t index) -> ruvo::LevelProductionBuilding* {
            if (index % 2 == 0)
                return new ruvo::LevelGrove(cell);
            return new ruvo::LevelArable(cell);
        },
        [](const ruvo::LevelObject& object) {
            if (const auto* grove = dynamic_cast<const ruvo::LevelGrove*>(&object))
                return grove->groveState != ruvo::kGroveIdle;
            const auto* field = dynamic_cast<const ruvo::LevelArable*>(&object);
            return field != nullptr && field->fieldState != ruvo::kFieldIdle;
        });
}
BENCHMARK(BM_StepMapOfGrovesAndFields)->Unit(benchmark::kMicrosecond);

// A map fenced row by row (about 400 segments, each row one fence), with
// lanes on every sixth row; the workers on one lane break the fences on
// either side of it, which never break: the wood is slow to give way.
void BM_StepMapOfFences(benchmark::State& state)
{
    const BuildDataSet data;
    if (!data.loaded) {
        state.SkipWithError("the packages' settings.xml does not load");
        return;
    }
    const ruvo::ActionDesc kept = ruvo::g_balance.objects.stockade.action;
    ruvo::g_balance.objects.stockade.action.rate = 1.0e-9f;
    {
        constexpr int32_t kLane = 11;
        ruvo::Level level;
        runOn(level);
        for (int32_t row = 0; row < ruvo::LevelGrid::kRowCount; ++row) {
            if (row % 6 == 5)
                continue;
            for (int32_t column = 0; column < 32; ++column) {
                if (ruvo::LevelGrid::isValidCell(column, row))
                    level.addObject(new ruvo::LevelStockade(ruvo::LevelGrid::cellIndex(column, row)));
            }
        }
        // A worker for each segment of the two fences beside the lane.
        const ruvo::LevelGrid::Row& lane = ruvo::LevelGrid::s_rows[kLane];
        for (int32_t i = 0; i < 2 * lane.cells; ++i) {
            auto* worker = new ruvo::LevelWorker(ruvo::LevelGrid::cellIndex(lane.firstColumn + i % lane.cells, kLane));
            worker->level = &level;
            worker->state = ruvo::kWorkerIdle;
            level.workers.push_back(worker);
        }
        level.sortForDrawing();
        level.rebuildOccupancy();
        level.update(1.0f / 60.0f, nullptr);
        for (const int32_t row : {kLane - 1, kLane + 1}) {
            const uint32_t cell = ruvo::LevelGrid::cellIndex(ruvo::LevelGrid::s_rows[row].firstColumn, row);
            if (!level.placeOrder(level.objectAtCell(cell), ruvo::LevelStockade::kBreak)) {
                state.SkipWithError("a fence beside the lane takes no order");
                return;
            }
        }
        for (int i = 0; i < 600; ++i) {
            level.update(1.0f / 60.0f, nullptr);
            level.simulate(1.0f / 60.0f);
        }
        uint64_t working = 0;
        uint64_t steps = 0;
        for (auto _ : state) {
            level.update(1.0f / 60.0f, nullptr);
            level.simulate(1.0f / 60.0f);
            benchmark::ClobberMemory();
            for (const ruvo::LevelWorker* worker : level.workers)
                working += worker->state == ruvo::kWorkerWorking;
            ++steps;
        }
        state.counters["segments"] = double(level.objects.size());
        state.counters["working"] = steps != 0 ? double(working) / double(steps) : 0.0;
        level.clear();
    }
    ruvo::g_balance.objects.stockade.action = kept;
}
BENCHMARK(BM_StepMapOfFences)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
