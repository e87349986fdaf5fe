// A level that holds every kind of map object under the fog, with twenty
// workers walking across it, played in the started game over the build's
// packages: one simulation step of it, and one whole frame of the game on
// it (the windows' and the level's update and simulation, the level and
// its windows drawn through the Direct3D 9Ex driver into the game's
// target, the target shown and presented). Both report the main thread's
// CPU time and the wall time. Runs on the display that DISPLAY names (SDL's
// dummy driver without one). Settings and saves go to a scratch folder,
// removed when the program ends.
#include "bench/StartedGame.h"
#include "engine/core/String.h"
#include "engine/filesystem/Providers.h"
#include "game/app/GameApp.h"
#include "game/app/ScreenState.h"
#include "game/app/WorkCell.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelWorker.h"
#include "tests/support/MemoryProvider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kWorkers = 20;
const char* const kLevelPath = "levels/lvl99.xml";

// Every element a level file may place, one of each kind (every building
// type, decoration type, exchanger, blocker, tree and the rest), each with
// "%u" for its cell.
const char* const kObjects[] = {
    R"(<building type="hut" grade="2" position="%u"/>)",
    R"(<building type="quarry" grade="1" position="%u"/>)",
    R"(<building type="arable" grade="1" position="%u"/>)",
    R"(<building type="grove" grade="1" position="%u"/>)",
    R"(<building type="ruvo" grade="1" position="%u"/>)",
    R"(<building type="temple" position="%u"/>)",
    R"(<building type="market" subtype="land" position="%u"/>)",
    R"(<building type="market" subtype="float" position="%u"/>)",
    R"(<building type="altar" position="%u"/>)",
    R"(<building type="statue" destroyed="true" position="%u"/>)",
    R"(<building type="statue2" destroyed="true" position="%u"/>)",
    R"(<building type="road" destroyed="true" position="%u"/>)",
    R"(<building type="ram" destroyed="true" position="%u"/>)",
    R"(<building type="barrier" destroyed="true" position="%u"/>)",
    R"(<building type="waterpump" destroyed="true" position="%u"/>)",
    R"(<building type="tree_of_love" destroyed="true" position="%u"/>)",
    R"(<building type="bridge" orientation="horizontal" destroyed="1" position="%u"><cost woods="20"/></building>)",
    R"(<building type="rock" position="%u"/>)",
    R"(<building type="stockade" position="%u"/>)",
    R"(<place_under_construction position="%u"/>)",
    R"(<ghostspawnplace spawn_start_delay="1" spawn_period="5" ghosts_on_level_limit="3" position="%u"/>)",
    R"(<exchanger type="chest" direction="left" position="%u"><droped type="0" woods="20"/></exchanger>)",
    R"(<exchanger type="bandit" direction="right" position="%u"><needed woods="75"/><droped type="7"/></exchanger>)",
    R"(<exchanger type="indus" direction="right" position="%u"><needed rocks="30"/><droped type="1"/></exchanger>)",
    R"(<road_blocker type="rocks" position="%u"/>)",
    R"(<road_blocker type="drypalm02" horizontal="true" position="%u"/>)",
    R"(<tree type="palm01" position="%u"/>)",
    R"(<tree type="palm02" position="%u"/>)",
    R"(<tree type="palm03" position="%u"/>)",
    R"(<totem active="true" radius="14" position="%u"/>)",
    R"(<totem active="true" radius="12" position="%u"/>)",
    R"(<totem radius="3" position="%u"><needed mana="10"/></totem>)",
    R"(<lake type="2" fishes="30" position="%u"/>)",
    R"(<lake type="0" fishes="0" position="%u"/>)",
    R"(<decoration type="beam01" horizontal="true" position="%u"/>)",
    R"(<decoration type="beam02" position="%u"/>)",
    R"(<decoration type="plant01" sub_type="1" position="%u"/>)",
    R"(<decoration type="blush04" sub_type="2" shift="0.3 0.2" position="%u"/>)",
    R"(<decoration type="cactus" position="%u"/>)",
    R"(<decoration type="reed" position="%u"/>)",
    R"(<decoration type="hovel" position="%u"/>)",
    R"(<decoration type="dinosaur" position="%u"/>)",
    R"(<decoration type="bonfire" position="%u"/>)",
    R"(<decoration type="nymphaea" sub_type="1" position="%u"/>)",
    R"(<decoration type="ship" sub_type="1" position="%u"/>)",
    R"(<decoration type="pier" subtype="1" position="%u"/>)",
    R"(<decoration type="particles" filename="particles/temple_smoke.emt" pass="8" position="%u"/>)",
};

// The level file: the objects three cells apart across the map (their
// footprints of up to 2 x 3 cells do not meet), the workers on the rows
// between them, a soldier, and the fog.
std::string levelText()
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<level name="lvl99" background="levels/lvl01_map" camera_position="0.5">
  <settings rocks="100" woods="100" food="100" sandal="10" mana="50" playtime="0" problem="0" units_sick="false" fog="true"/>
  <maximum_grade hut="3" quarry="3" arable="3" grove="3" ruvo="3"/>
  <clouds opacity="20" wind="0.01 0.004" texture="interface/clouds"/>
)";
    char line[256];
    size_t next = 0;
    for (int32_t row = 5; row < ruvo::LevelGrid::kRowCount - 3 && next < std::size(kObjects); row += 3) {
        for (int32_t column = 0; column < 28 && next < std::size(kObjects); column += 3) {
            const uint32_t cell = ruvo::LevelGrid::cellOrNone(column, row);
            if (cell == ruvo::LevelGrid::kNoCell || ruvo::LevelGrid::cellOrNone(column - 1, row - 2) ==
                                                         ruvo::LevelGrid::kNoCell)
                continue;
            std::snprintf(line, sizeof(line), kObjects[next++], cell);
            text += "  " + std::string(line) + "\n";
        }
    }
    text += "  <units>\n";
    uint32_t placed = 0;
    for (int32_t row = 7; row < ruvo::LevelGrid::kRowCount && placed < kWorkers; row += 3) {
        for (int32_t column = 1; column < 28 && placed < kWorkers; column += 3) {
            const uint32_t cell = ruvo::LevelGrid::cellOrNone(column, row);
            if (cell == ruvo::LevelGrid::kNoCell)
                continue;
            std::snprintf(line, sizeof(line), "    <unit position=\"%u\"/>\n", cell);
            text += line;
            ++placed;
        }
    }
    text += "  </units>\n  <soldiers>\n";
    std::snprintf(line, sizeof(line), "    <soldier direction=\"down\" position=\"%u\"/>\n",
                  ruvo::LevelGrid::cellOrNone(12, 13));
    text += line;
    text += "  </soldiers>\n  <tasks>\n    <quest type=\"activate_totems\" count=\"9\"/>\n  </tasks>\n</level>\n";
    return text;
}

// Sends the worker on a walk to the farthest open cell it can reach: the
// fog closes the rest of the map.
void sendAcross(ruvo::LevelWorker& worker)
{
    if (worker.state == ruvo::kWorkerIdleWalking && worker.path.size() >= 2)
        return;
    const ruvo::GridCell at = ruvo::LevelGrid::cellFromIndex(worker.cellIndex);
    std::vector<std::pair<int32_t, uint32_t>> open;
    for (uint32_t cell = 0; cell < ruvo::Level::kCellCount; ++cell) {
        if (ruvo::g_level->isCellFogged(cell) || ruvo::g_level->objectAtCell(cell) != nullptr)
            continue;
        const ruvo::GridCell to = ruvo::LevelGrid::cellFromIndex(cell);
        open.emplace_back((to.column - at.column) * (to.column - at.column) + (to.row - at.row) * (to.row - at.row),
                          cell);
    }
    std::sort(open.rbegin(), open.rend());
    for (const auto& [distance, cell] : open) {
        ruvo::WorkCell target;
        target.gridIndex = cell;
        if (distance > 0 && worker.goTo(std::vector<ruvo::WorkCell>{target}, 0, true)) {
            worker.state = ruvo::kWorkerIdleWalking;
            return;
        }
    }
}

// The started game playing the level, for the whole run.
struct Game {
    bool start()
    {
        benchsupport::useBuildFolder();
        level.addText(kLevelPath, levelText());
        velmara::filesystem::addProvider(&level);
        if (!app.init())
            return false;
        ruvo::g_nextGameState = 2;
        for (int i = 0; i < 200 && ruvo::g_gameState != 2; ++i)
            app.step(0.04f);
        ruvo::g_selectedLevel = &path;
        ruvo::g_nextGameState = 8;
        for (int i = 0; i < 400 && !(ruvo::g_gameState == 9 && ruvo::g_level != nullptr); ++i)
            app.step(0.04f);
        if (ruvo::g_gameState != 9 || ruvo::g_level == nullptr)
            return false;
        ruvo::g_level->state = ruvo::kLevelRunning;
        for (int i = 0; i < 30; ++i)
            app.step(kFrame);
        return true;
    }
    static uint32_t walking()
    {
        uint32_t count = 0;
        for (const ruvo::LevelWorker* worker : ruvo::g_level->workers)
            count += worker->state == ruvo::kWorkerIdleWalking && worker->path.size() >= 2;
        return count;
    }
    void keepWalking()
    {
        for (ruvo::LevelWorker* worker : ruvo::g_level->workers)
            sendAcross(*worker);
    }

    velmara::test::MemoryProvider level;
    velmara::String path{kLevelPath};
    ruvo::GameApp app;
};

Game* game()
{
    static Game* s_game = nullptr;
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        // The folders before the game, whose guard looks for its lock
        // folder when the application object is made; presents do not wait
        // for the screen.
        benchsupport::useScratchFolders().writeIni("scr_vsync\t= false\r\n");
        s_game = new Game();
        if (!s_game->start())
            s_game = nullptr;
    }
    return s_game;
}

void reportLevel(benchmark::State& state)
{
    state.counters["objects"] = double(ruvo::g_level->objects.size());
    state.counters["workers"] = double(ruvo::g_level->workers.size());
    uint32_t fogged = 0;
    for (uint32_t cell = 0; cell < ruvo::Level::kCellCount; ++cell)
        fogged += ruvo::g_level->isCellFogged(cell);
    state.counters["fogged_cells"] = double(fogged);
}

void BM_SimulateStepOfTheFullLevel(benchmark::State& state)
{
    Game* g = game();
    if (g == nullptr) {
        state.SkipWithError("the game did not start the level");
        return;
    }
    uint32_t step = 0;
    uint64_t walking = 0;
    for (auto _ : state) {
        ruvo::g_level->simulate(kFrame);
        benchmark::ClobberMemory();
        // The workers at the end of their walks set off again now and
        // then, outside the measured time.
        state.PauseTiming();
        walking += Game::walking();
        if (++step % 16 == 0)
            g->keepWalking();
        state.ResumeTiming();
    }
    state.counters["walking"] = step != 0 ? double(walking) / double(step) : 0.0;
    reportLevel(state);
}
BENCHMARK(BM_SimulateStepOfTheFullLevel)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameOfTheFullLevel(benchmark::State& state)
{
    Game* g = game();
    if (g == nullptr) {
        state.SkipWithError("the game did not start the level");
        return;
    }
    uint32_t step = 0;
    for (auto _ : state) {
        if (++step % 64 == 0) {
            state.PauseTiming();
            g->keepWalking();
            state.ResumeTiming();
        }
        g->app.step(kFrame);
    }
    reportLevel(state);
}
BENCHMARK(BM_WholeFrameOfTheFullLevel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
