// The game's start: from the application object to the first frame of the
// main menu (the splash logos play in real time), then the frame time on
// the menu. Runs on the packages in the build folder and the display that
// DISPLAY names (SDL's dummy driver without one). Settings and saves go to a
// scratch folder, and the single-instance lock to a runtime folder of its
// own, so a ruvo the user is playing meanwhile neither stops the benchmark
// nor sees it; both folders are removed when the program ends.
#include "bench/StartedGame.h"
#include "engine/filesystem/SystemFolders.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/ScreenState.h"
#include "game/ui/MainMenu.h"
#include "game/ui/WorldMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using benchsupport::startGame;
using benchsupport::useScratchFolders;

void BM_StartToMainMenu(benchmark::State& state)
{
    useScratchFolders();
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        ruvo::GameApp app;
        if (!startGame(app, state))
            return;
        int frames = 0;
        // The main menu's first frame is the one after the switch into it.
        while (ruvo::g_gameState != 2 && frames < 100000 && app.frame())
            ++frames;
        app.frame();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        state.counters["frames"] = frames + 1;
        app.shutdown();
    }
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The start without the logos' own play time: from the application object
// through init and the switch straight into the main menu to the end of the
// menu's first frame. What is left is loading: the window and driver, the
// packages, strings and profiles, then the menu with its background level,
// atlases and fonts, and the other menu screens.
void BM_StartToFirstMenuFrameWithoutLogos(benchmark::State& state)
{
    useScratchFolders();
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        ruvo::GameApp app;
        if (!startGame(app, state))
            return;
        int frames = 0;
        app.step(0.04f);  // into the splash, which builds the menu screens
        ruvo::g_nextGameState = 2;
        while (ruvo::g_gameState != 2 && frames < 1000) {
            app.step(0.04f);
            ++frames;
        }
        app.step(0.04f);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        state.counters["frames"] = frames + 2;
        app.shutdown();
    }
}
BENCHMARK(BM_StartToFirstMenuFrameWithoutLogos)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Building the main menu (its background level, parts and windows) and the
// world map (its picture, atlases, buttons and villages) in a started game.
void BM_MenuScreensBuild(benchmark::State& state)
{
    useScratchFolders();
    ruvo::GameApp app;
    if (!startGame(app, state))
        return;
    for (auto _ : state) {
        auto* menu = new ruvo::MainMenu();
        auto* map = new ruvo::WorldMap();
        benchmark::DoNotOptimize(menu);
        benchmark::DoNotOptimize(map);
        delete map;
        delete menu;
    }
    app.shutdown();
}
BENCHMARK(BM_MenuScreensBuild)->Unit(benchmark::kMillisecond);

// The menu's frame with vertical sync as the ini says: range(0) 1 on (the
// default), 0 off.
void BM_MainMenuFrame(benchmark::State& state)
{
    useScratchFolders().writeIni(std::string("scr_vsync\t= ") + (state.range(0) != 0 ? "true" : "false") + "\r\n");
    ruvo::GameApp app;
    if (!startGame(app, state))
        return;
    // Straight to the menu: the splash logos are not what is measured.
    ruvo::g_nextGameState = 2;
    for (int i = 0; i < 200 && ruvo::g_gameState != 2; ++i)
        app.step(0.04f);
    for (int i = 0; i < 20; ++i)
        app.step(0.04f);
    for (auto _ : state)
        app.step(0.016f);
    app.shutdown();
}
BENCHMARK(BM_MainMenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
