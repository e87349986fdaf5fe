// The game's start: from the application object to the first frame of the
// main menu (the splash logos play in real time), then the frame time on
// the menu. Runs on the packages in the build folder and the display that
// DISPLAY names (SDL's dummy driver without one).
#include "engine/filesystem/SystemFolders.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/ScreenState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string g_dataHome;

velmara::String buildFolder()
{
    return velmara::String(VELMARA_BUILD_DIR "/");
}

void useScratchUserFolder()
{
    g_dataHome = std::string("/tmp/ruvo_bench_") + std::to_string(getpid());
    setenv("XDG_DATA_HOME", g_dataHome.c_str(), 1);
    if (std::getenv("DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
}

void BM_StartToMainMenu(benchmark::State& state)
{
    useScratchUserFolder();
    ruvo::GameApp::s_moduleFolderQuery = buildFolder;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        ruvo::GameApp app;
        app.versionMajor = 1;
        app.buildNumber = 344;
        if (!app.init()) {
            state.SkipWithError("the game did not start");
            return;
        }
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

// The menu's frame with vertical sync as the ini says: range(0) 1 on (the
// default), 0 off.
void BM_MainMenuFrame(benchmark::State& state)
{
    useScratchUserFolder();
    {
        std::filesystem::path folder = g_dataHome + "/PemdalEntertainment/BriskoInteractive/ruvo";
        std::filesystem::create_directories(folder);
        std::ofstream ini(folder / "ruvogame.ini", std::ios::trunc);
        ini << "scr_vsync\t= " << (state.range(0) != 0 ? "true" : "false") << "\r\n";
    }
    ruvo::GameApp::s_moduleFolderQuery = buildFolder;
    ruvo::GameApp app;
    if (!app.init()) {
        state.SkipWithError("the game did not start");
        return;
    }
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
