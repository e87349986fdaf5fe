// A level from the build's packages: "levels/lvl01.xml" read in all its
// loading stages, alone and with its first frame, and one frame of its
// drawing (the ground call, then the standing call) through the Direct3D
// 9Ex driver into the game's off-screen target. Needs the display that
// DISPLAY names.
#include "engine/app/Libraries.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/IRender2D.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
const char* const kLevelPath = "levels/lvl01.xml";

// The window, the driver, the packages and the game's target, for the
// whole run.
struct Setup {
    bool start()
    {
        if (std::getenv("DISPLAY") == nullptr || !velmara::windowsystem::initialize())
            return false;
        velmara::app::readOsVersion();
        const auto frame = velmara::windowsystem::getWindowFrameSize(false);
        if (!window.create(velmara::String(), 14, 0, 0, kWidth + frame.width, kHeight + frame.height, nullptr, 0,
                           nullptr))
            return false;
        window.clientSize = {uint32_t(kWidth), uint32_t(kHeight)};
        velmara::video::DriverConfig config{32, 16, 0, 0, 1, 60, &window};
        if (!velmara::video::initialize(config))
            return false;
        package = std::make_unique<velmara::filesystem::PackageProvider>(velmara::String(VELMARA_BUILD_DIR "/data.dpak"));
        velmara::filesystem::addProvider(package.get());
        velmara::video::texturesmanager::registerImageReader(&png);
        velmara::video::texturesmanager::registerImageReader(&jpeg);
        velmara::video::texturesmanager::registerImageReader(&dds);
        ruvo::GameApp::createRenderTarget();
        return ruvo::g_renderTarget != nullptr;
    }

    velmara::windowsystem::MainWindow window;
    std::unique_ptr<velmara::filesystem::PackageProvider> package;
    velmara::video::PNGImageReader png;
    velmara::video::JPGImageReader jpeg;
    velmara::video::DDSImageReader dds;
};

Setup* setup()
{
    static Setup* s_setup = nullptr;
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        s_setup = new Setup();
        if (!s_setup->start())
            s_setup = nullptr;
    }
    return s_setup;
}

// One frame of the level into the game's target: the ground call, then the
// standing call.
void drawFrame(ruvo::Level& level)
{
    const uint32_t black = 0xFF000000;
    if (!velmara::video::beginScene())
        return;
    velmara::video::setRenderTarget(ruvo::g_renderTarget, ruvo::g_depthSurface);
    velmara::video::clear(velmara::video::kClearColour | velmara::video::kClearDepth, &black, 1.0f);
    const ruvo::LevelPoint offset = level.cameraOffset();
    velmara::video::g_render2D->setOrigin(velmara::video::Point{offset.x, offset.y});
    level.draw(0x0f);
    level.draw(0x70);
    velmara::video::g_render2D->resetOrigin();
    velmara::video::setRenderTarget(nullptr, nullptr);
    velmara::video::present();
}

// range(0) 0: the load alone; 1: the load and the first frame, which fills
// the device's copies of the pictures (and reads from them the alpha masks
// a click is taken by).
void BM_LoadLevel(benchmark::State& state)
{
    if (setup() == nullptr) {
        state.SkipWithError("needs a display and the build's packages");
        return;
    }
    const velmara::String path(kLevelPath);
    for (auto _ : state) {
        ruvo::Level level;
        if (!level.load(path)) {
            state.SkipWithError("the level did not load");
            return;
        }
        if (state.range(0) != 0)
            drawFrame(level);
        benchmark::DoNotOptimize(level.objects.data());
    }
}
BENCHMARK(BM_LoadLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawLevelFrame(benchmark::State& state)
{
    if (setup() == nullptr) {
        state.SkipWithError("needs a display and the build's packages");
        return;
    }
    ruvo::Level level;
    if (!level.load(velmara::String(kLevelPath))) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
        drawFrame(level);
    state.counters["objects"] = double(level.objects.size());
}
BENCHMARK(BM_DrawLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
