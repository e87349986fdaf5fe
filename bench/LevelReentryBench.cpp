// A level entered from the world map and left for it again ten times
// through the game's own screen states (the map, the loading screen, the
// level), as a player who picks the same level over and over: the process's
// resident memory on the main menu, in the level the first time, and back
// on the map after the first and after the tenth time, and the memory in
// use by the allocator's blocks at both returns. What leaving a level keeps
// alive grows the memory in use; what it leaves resident grows the
// resident set alone. Runs on the packages in the build folder and the
// display that DISPLAY names (SDL's dummy driver without one), with SDL's
// dummy sound unless SDL_AUDIODRIVER says otherwise, so that sounds are
// decoded as on a player's machine; the level is the game's list entry
// range(0).
#include "bench/StartedGame.h"
#include "game/app/GameApp.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/level/Level.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kEntries = 10;
// Frames played on a screen once it is shown: its music, sounds and
// pictures are all in use by then.
constexpr int kFramesShown = 30;

// The resident set of this process in megabytes, 0 when it cannot be read.
double residentMegabytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    char line[256];
    double kilobytes = 0.0;
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kilobytes = std::strtod(line + 6, nullptr);
            break;
        }
    }
    std::fclose(status);
    return kilobytes / 1024.0;
}

// The allocator's blocks in use, in its arenas and mapped on their own.
double inUseMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// Steps the game until it shows the state, faded in, and then plays that
// many frames on it; false when it does not get there.
bool reach(ruvo::GameApp& app, int32_t gameState, int frames)
{
    for (int i = 0; i < 3000; ++i) {
        if (ruvo::g_gameState == gameState && ruvo::g_nextGameState == gameState && ruvo::g_screenFade != nullptr &&
            ruvo::g_screenFade->value <= 0.0f)
            break;
        app.step(kFrame);
    }
    if (ruvo::g_gameState != gameState)
        return false;
    for (int i = 0; i < frames; ++i)
        app.step(kFrame);
    return true;
}

void BM_EnterAndLeaveLevel(benchmark::State& state)
{
    benchsupport::useScratchFolders();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int32_t levelIndex = int32_t(state.range(0));
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        ruvo::GameApp app;
        if (!benchsupport::startGame(app, state))
            return;
        ruvo::g_nextGameState = 2;
        if (!reach(app, 2, kFramesShown)) {
            state.SkipWithError("the main menu did not show");
            return;
        }
        const double menu = residentMegabytes();
        ruvo::g_nextGameState = 3;
        if (!reach(app, 3, kFramesShown)) {
            state.SkipWithError("the world map did not show");
            return;
        }
        double inLevel = 0.0;
        double firstBack = 0.0;
        double lastBack = 0.0;
        double firstInUse = 0.0;
        double lastInUse = 0.0;
        for (int entry = 0; entry < kEntries; ++entry) {
            ruvo::selectLevel(levelIndex);
            if (ruvo::g_nextGameState != 8 || !reach(app, 9, kFramesShown) || ruvo::g_level == nullptr) {
                state.SkipWithError("the level did not start");
                return;
            }
            if (entry == 0)
                inLevel = residentMegabytes();
            // The in-game menu's way back to the map.
            ruvo::GameApp::openMapOrCeremonialArea();
            const int32_t back = ruvo::g_nextGameState;
            if (!reach(app, back, kFramesShown)) {
                state.SkipWithError("the game did not leave the level");
                return;
            }
            (entry == 0 ? firstBack : lastBack) = residentMegabytes();
            (entry == 0 ? firstInUse : lastInUse) = inUseMegabytes();
        }
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        state.counters["menu_MB"] = menu;
        state.counters["level_MB"] = inLevel;
        state.counters["back1_MB"] = firstBack;
        state.counters["back10_MB"] = lastBack;
        state.counters["growth_MB"] = lastBack - firstBack;
        state.counters["in_use_growth_MB"] = lastInUse - firstInUse;
        app.shutdown();
    }
}
BENCHMARK(BM_EnterAndLeaveLevel)->DenseRange(0, 8)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
