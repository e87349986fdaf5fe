// What an idle screen costs the machine: the game's own run loop (init, its
// frames with their waits, shutdown) left on the main menu, range(0) 2, or
// on the world map, range(0) 3, for 10 s of the wall clock, and the
// processor time the process used meanwhile, in seconds and in cores (busy
// seconds a wall second). Vertical sync is off, as where the swap does not
// wait for the display. Runs on the packages in the build folder and the
// display that DISPLAY names (SDL's dummy driver without one), with SDL's
// dummy sound unless SDL_AUDIODRIVER says otherwise.
#include "bench/StartedGame.h"
#include "game/app/GameApp.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>

namespace {

constexpr std::chrono::seconds kIdleTime{10};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The game that goes to one screen and ends its run loop once it has shown
// that screen, faded in, for the idle time.
class IdleGame : public ruvo::GameApp {
public:
    explicit IdleGame(int32_t screen) : m_screen(screen) {}

    bool frame() override
    {
        if (!m_asked && ruvo::g_gameState == 1) {
            ruvo::g_nextGameState = m_screen;
            m_asked = true;
        }
        const bool shown = ruvo::g_gameState == m_screen && ruvo::g_nextGameState == m_screen &&
                           ruvo::g_screenFade != nullptr && ruvo::g_screenFade->value <= 0.0f;
        if (shown && !m_measuring) {
            m_measuring = true;
            m_wallStart = std::chrono::steady_clock::now();
            m_processorStart = processorSeconds();
        }
        if (m_measuring) {
            const auto wall = std::chrono::steady_clock::now() - m_wallStart;
            if (wall >= kIdleTime) {
                wallSeconds = std::chrono::duration<double>(wall).count();
                busySeconds = processorSeconds() - m_processorStart;
                return false;
            }
            ++frames;
        }
        return GameApp::frame();
    }

    double wallSeconds = 0.0;
    double busySeconds = 0.0;
    int64_t frames = 0;

private:
    int32_t m_screen;
    bool m_asked = false;
    bool m_measuring = false;
    std::chrono::steady_clock::time_point m_wallStart;
    double m_processorStart = 0.0;
};

void BM_IdleScreenCpu(benchmark::State& state)
{
    benchsupport::useScratchFolders().writeIni("scr_vsync\t= false\r\n");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchsupport::useBuildFolder();
    for (auto _ : state) {
        IdleGame game(int32_t(state.range(0)));
        game.versionMajor = 1;
        game.buildNumber = 344;
        if (!game.run() || game.wallSeconds <= 0.0) {
            state.SkipWithError("the game did not show the screen");
            return;
        }
        state.SetIterationTime(game.wallSeconds);
        state.counters["cpu_s"] = game.busySeconds;
        state.counters["cores"] = game.busySeconds / game.wallSeconds;
        state.counters["fps"] = double(game.frames) / game.wallSeconds;
    }
}
BENCHMARK(BM_IdleScreenCpu)->Arg(2)->Arg(3)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
