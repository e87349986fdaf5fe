// Frames per second of the same scenes drawn through our video module (the
// driver it chooses, on our Direct3D layer over OpenGL) and through SDL2's
// own OpenGL renderer, alternating in one process so that both sides see
// the same load of the machine. Each round times a run of frames on our
// side, then on SDL2's twice: drawn into a window-sized target texture that
// is then copied to the window (the same off-screen back buffer and copy
// at present as ours: sdl_fps, ratio) and drawn straight into its window
// (sdl_direct_fps, ratio_direct). The figures are the medians over the
// rounds; each ratio is ours over SDL2's. Every frame is finished
// (glFinish after the present) before its side's clock stops.
//
// Scenes: 768 sprites of one atlas at 16, 32 and 64 pixels on a 32-pixel
// grid, 768 additive sprites of 32 pixels, and an empty frame (clear and
// present only).
#include "engine/app/Libraries.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Render2DFFP.h"
#include "engine/video/Sprite.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "tests/support/MemoryProvider.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kGrid = 32;  // 32 x 24 places: 768 sprites
constexpr uint32_t kWindowedStyle = 14;
constexpr uint32_t kBackground = 0xFF203040;
constexpr int kRounds = 15;
constexpr int kFramesPerRound = 12;

// The disc of the sprite benchmark: opaque colour on a transparent square,
// as 32-bit BGRA rows, top row first.
std::vector<uint8_t> discPixels(int size)
{
    std::vector<uint8_t> pixels;
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r;
            const float dy = y + 0.5f - r;
            const bool inside = dx * dx + dy * dy <= r * r;
            pixels.insert(pixels.end(), {uint8_t(40 + x), uint8_t(120 + y), 200, uint8_t(inside ? 255 : 0)});
        }
    }
    return pixels;
}

std::vector<uint8_t> discTga(int size)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(size);
    bytes[13] = uint8_t(size >> 8);
    bytes[14] = uint8_t(size);
    bytes[15] = uint8_t(size >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    const std::vector<uint8_t> pixels = discPixels(size);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

struct Scene {
    int size = 0;     // 0: the empty frame
    bool additive = false;
};

// Our side: the main window, the video module and the atlases.
struct Ours {
    windowsystem::MainWindow window;
    test::MemoryProvider provider;
    TGAImageReader tga;
    std::vector<std::unique_ptr<TextureAtlas>> atlases;

    bool start()
    {
        app::readOsVersion();
        if (!windowsystem::initialize())
            return false;
        const windowsystem::ScreenSize frame = windowsystem::getWindowFrameSize(false);
        if (!window.create(String(), kWindowedStyle, 0, 0, kWidth + frame.width, kHeight + frame.height, nullptr, 0,
                           nullptr))
            return false;
        window.show();
        windowsystem::pumpMessages();
        DriverConfig config{};
        setDefaultConfig(config);
        config.depthBits = 16;
        config.vsync = 0;
        config.windowed = 1;
        config.window = &window;
        if (!video::initialize(config))
            return false;
        texturesmanager::registerImageReader(&tga);
        filesystem::addProvider(&provider);
        return true;
    }

    TextureAtlas* atlas(int size)
    {
        const std::string base = "bench/frame_disc" + std::to_string(size);
        provider.add(base + ".tga", discTga(size));
        provider.add(base + ".tai", "<?xml version=\"1.0\"?><texture_atlas version=\"1\"><image name=\"disc\" x=\"0\""
                                    " y=\"0\" width=\"" + std::to_string(size) + "\" height=\"" +
                                        std::to_string(size) + "\"/></texture_atlas>");
        atlases.emplace_back(TextureAtlas::load(base.c_str(), nullptr));
        return atlases.back().get();
    }

    void frame(const std::vector<Sprite>& sprites)
    {
        video::beginScene();
        video::clear(kClearColour, &kBackground, 1.0f);
        for (const Sprite& sprite : sprites)
            g_render2D->drawSprite(sprite, nullptr);
        video::present();
        // The present leaves our context current.
        glFinish();
        windowsystem::pumpMessages();
    }

    void stop()
    {
        atlases.clear();
        filesystem::removeAllProviders();
        texturesmanager::unregisterImageReader(&tga);
        video::shutdown();
        window.destroy();
        windowsystem::shutdown();
        app::freeLibraries();
    }
};

// SDL2's side: its own window and OpenGL renderer.
struct Theirs {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    bool viaTarget = false;
    std::vector<SDL_Texture*> textures;

    bool start()
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!target)
            return false;
        SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
        return std::string(info.name) == "opengl";
    }

    SDL_Texture* texture(int size)
    {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        const std::vector<uint8_t> pixels = discPixels(size);
        SDL_UpdateTexture(t, nullptr, pixels.data(), size * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        textures.push_back(t);
        return t;
    }

    void frame(SDL_Texture* texture, int size, const std::vector<SDL_Rect>& places)
    {
        if (viaTarget)
            SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xFF);
        SDL_RenderClear(renderer);
        if (texture) {
            for (const SDL_Rect& at : places) {
                const SDL_Rect to{at.x, at.y, size, size};
                SDL_RenderCopy(renderer, texture, nullptr, &to);
            }
        }
        if (viaTarget) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
        // The renderer leaves its context current.
        glFinish();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    void stop()
    {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        textures.clear();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

Ours* g_ours = nullptr;
Theirs* g_theirs = nullptr;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

template <typename Frame>
double framesPerSecond(Frame&& frame)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i)
        frame();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return kFramesPerRound / took.count();
}

void BM_FramesAgainstSdl(benchmark::State& state, Scene scene)
{
    std::vector<Sprite> sprites;
    std::vector<SDL_Rect> places;
    SDL_Texture* texture = nullptr;
    if (scene.size > 0) {
        TextureAtlas* atlas = g_ours->atlas(scene.size);
        texture = g_theirs->texture(scene.size);
        if (!atlas || !texture) {
            state.SkipWithError("the sprite texture did not load");
            return;
        }
        SDL_SetTextureBlendMode(texture, scene.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        for (int y = 0; y < kHeight; y += kGrid) {
            for (int x = 0; x < kWidth; x += kGrid) {
                sprites.emplace_back(atlas);
                sprites.back().x = x;
                sprites.back().y = y;
                sprites.back().blendMode = scene.additive ? Render2DFFP::kBlendAdditive : 0;
                places.push_back(SDL_Rect{x, y, scene.size, scene.size});
            }
        }
    }
    auto ours = [&] { g_ours->frame(sprites); };
    auto theirs = [&] { g_theirs->frame(texture, scene.size, places); };
    // The first frames upload the textures and warm both sides up.
    for (int i = 0; i < 3; ++i) {
        ours();
        theirs();
    }
    std::vector<double> ourRates, theirRates, ratios, directRates, directRatios;
    for (auto _ : state) {
        const double a = framesPerSecond(ours);
        g_theirs->viaTarget = true;
        const double b = framesPerSecond(theirs);
        g_theirs->viaTarget = false;
        const double c = framesPerSecond(theirs);
        ourRates.push_back(a);
        theirRates.push_back(b);
        directRates.push_back(c);
        ratios.push_back(a / b);
        directRatios.push_back(a / c);
    }
    state.counters["sdl_direct_fps"] = median(directRates);
    state.counters["ratio_direct"] = median(directRatios);
    state.counters["ours_fps"] = median(ourRates);
    state.counters["sdl_fps"] = median(theirRates);
    state.counters["ratio"] = median(ratios);
    state.counters["sprites"] = static_cast<double>(sprites.size());
}

BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites16, Scene{16, false})->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites32, Scene{32, false})->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites64, Scene{64, false})->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, additive32, Scene{32, true})->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, empty, Scene{0, false})->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frames: DISPLAY is not set\n");
        return 1;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    benchmark::Initialize(&argc, argv);
    Ours ours;
    Theirs theirs;
    g_ours = &ours;
    g_theirs = &theirs;
    if (!ours.start() || !theirs.start()) {
        std::fprintf(stderr, "bench_frames: a window, the video module or SDL2's OpenGL renderer did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theirs.stop();
    ours.stop();
    return 0;
}
