// Frames per second of a screen full of sprites drawn through the 2D
// renderer on the driver the video module chooses, under the current X
// display. Each frame: begin, clear, one drawSprite per tile, present.
#include "engine/app/Libraries.h"
#include "engine/video/DriverStub.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "engine/filesystem/Providers.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "tests/support/MemoryProvider.h"

#include <benchmark/benchmark.h>
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;

// The window is made larger by its frame so that the client area is exactly this size, and the
// sprite loops tile this area: at size 64 that is 16 x 12 = 192 sprites, at 32 it is 32 x 24 =
// 768, and at 16 it is 64 x 48 = 3072.
constexpr int32_t kClientWidth = 1024;
constexpr int32_t kClientHeight = 768;
constexpr uint32_t kWindowedStyle = 14;  // caption, system menu, minimise and maximise boxes

// Forwards every operation to the chosen driver and counts the draws.
class CountingDriver : public IDriver {
public:
    // The counter takes ownership of the wrapped driver and deletes it in its own destructor, so
    // the inner driver must not also be deleted elsewhere.
    explicit CountingDriver(IDriver* inner) : m_inner(inner) {}
    ~CountingDriver() override { delete m_inner; }

    IDriver* inner() const { return m_inner; }
    // Counts calls to all three draw entry points, not primitives, and is never reset; the
    // benchmark reads the difference between two readings.
    uint64_t draws = 0;

    // Every method other than the three draws forwards its arguments and result unchanged, so the
    // renderer sees the chosen driver's behaviour.
    bool initialize(DriverConfig& config) override { return m_inner->initialize(config); }
    bool isReady() override { return m_inner->isReady(); }
    void setBackBufferSize(const int32_t* size) override { m_inner->setBackBufferSize(size); }
    void clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil) override
    {
        m_inner->clear(flags, colour, depth, stencil);
    }
    void setViewport(const int32_t* rect) override { m_inner->setViewport(rect); }
    bool beginScene() override { return m_inner->beginScene(); }
    bool present() override { return m_inner->present(); }
    void setTransform(TransformType type, const Matrix4* matrix) override { m_inner->setTransform(type, matrix); }
    void resetTransform(TransformType type) override { m_inner->resetTransform(type); }
    void setRenderState(RenderState state, uint32_t value) override { m_inner->setRenderState(state, value); }
    void setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override
    {
        m_inner->setTextureStageState(stage, state, value);
    }
    void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override
    {
        m_inner->setSamplerState(sampler, state, value);
    }
    void setDefaultStates() override { m_inner->setDefaultStates(); }
    bool registerDepthStencilSurface(DepthStencilSurface* s) override { return m_inner->registerDepthStencilSurface(s); }
    bool registerTexture(Texture* t) override { return m_inner->registerTexture(t); }
    bool registerIndexBuffer(IndexBuffer* b) override { return m_inner->registerIndexBuffer(b); }
    bool registerVertexBuffer(VertexBuffer* b) override { return m_inner->registerVertexBuffer(b); }
    void unregisterDepthStencilSurface(DepthStencilSurface* s) override { m_inner->unregisterDepthStencilSurface(s); }
    void unregisterTexture(Texture* t) override { m_inner->unregisterTexture(t); }
    void unregisterIndexBuffer(IndexBuffer* b) override { m_inner->unregisterIndexBuffer(b); }
    void unregisterVertexBuffer(VertexBuffer* b) override { m_inner->unregisterVertexBuffer(b); }
    bool isDepthStencilSurfaceRegistered(DepthStencilSurface* s) override
    {
        return m_inner->isDepthStencilSurfaceRegistered(s);
    }
    bool isTextureRegistered(Texture* t) override { return m_inner->isTextureRegistered(t); }
    bool isIndexBufferRegistered(IndexBuffer* b) override { return m_inner->isIndexBufferRegistered(b); }
    bool isVertexBufferRegistered(VertexBuffer* b) override { return m_inner->isVertexBufferRegistered(b); }
    void listDepthStencilSurfaces(std::vector<DepthStencilSurface*>& out) override
    {
        m_inner->listDepthStencilSurfaces(out);
    }
    void listTextures(std::vector<Texture*>& out) override { m_inner->listTextures(out); }
    void listIndexBuffers(std::vector<IndexBuffer*>& out) override { m_inner->listIndexBuffers(out); }
    void listVertexBuffers(std::vector<VertexBuffer*>& out) override { m_inner->listVertexBuffers(out); }
    void setTexture(uint32_t stage, Texture* t) override { m_inner->setTexture(stage, t); }
    void setIndexBuffer(IndexBuffer* b) override { m_inner->setIndexBuffer(b); }
    void setVertexBuffer(VertexBuffer* b) override { m_inner->setVertexBuffer(b); }
    void setRenderTarget(RenderTarget* t, DepthStencilSurface* s) override { m_inner->setRenderTarget(t, s); }
    void drawPrimitive(PrimitiveType type, uint32_t start, uint32_t count) override
    {
        // The count is raised before forwarding, so it records the request whatever the driver
        // then does with it.
        ++draws;
        m_inner->drawPrimitive(type, start, count);
    }
    void drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t count) override
    {
        ++draws;
        m_inner->drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, count);
    }
    void drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t count, const void* vertices,
                         uint32_t stride) override
    {
        ++draws;
        m_inner->drawPrimitiveUP(format, type, count, vertices, stride);
    }
    void getCurrentDisplayMode(DisplayMode* mode) override { m_inner->getCurrentDisplayMode(mode); }
    uint32_t getDisplayModeCount() override { return m_inner->getDisplayModeCount(); }
    void getDisplayMode(uint32_t index, DisplayMode* mode) override { m_inner->getDisplayMode(index, mode); }
    void setLight(uint32_t index, const Light* light) override { m_inner->setLight(index, light); }
    const char* getErrorText() override { return m_inner->getErrorText(); }

private:
    IDriver* m_inner;
};

// An uncompressed 32-bit TGA, top row first: a disc of opaque colour on a
// transparent square, so that blending has work to do.
std::vector<uint8_t> discImage(int size)
{
    // This is the 18-byte TGA header: type 2 is uncompressed true colour, bytes 12 to 15 hold
    // width and height little-endian, 32 bits per pixel, and descriptor 0x28 gives 8 alpha bits
    // with the top-left origin bit set.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    // Only the low 16 bits of size are kept; for size 64, byte 12 is 64 and byte 13 is 0.
    bytes[12] = uint8_t(size);
    bytes[13] = uint8_t(size >> 8);
    bytes[14] = uint8_t(size);
    bytes[15] = uint8_t(size >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    // Each pixel is tested at its centre; for size 16, r is 8, and pixel (0,0) at offset
    // (-7.5,-7.5) gives 112.5 > 64, which is outside, while pixel (8,8) at (0.5,0.5) is inside.
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r;
            const float dy = y + 0.5f - r;
            const bool inside = dx * dx + dy * dy <= r * r;
            // TGA stores each pixel as blue, green, red, alpha, so blue runs 40+x, green runs
            // 120+y, red is fixed at 200, and alpha is 255 inside the disc and 0 outside.
            bytes.insert(bytes.end(), {uint8_t(40 + x), uint8_t(120 + y), 200, uint8_t(inside ? 255 : 0)});
        }
    }
    return bytes;
}

// Returns the demangled name of the driver's dynamic type, falling back to the mangled name when
// demangling fails; std::free accepts the null that a failure returns.
std::string className(const IDriver& driver)
{
    int status = 0;
    // typeid of a reference to a polymorphic type names the concrete class, which is why start
    // calls this before the counter replaces g_driver; after that it would name CountingDriver.
    char* name = abi::__cxa_demangle(typeid(driver).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : typeid(driver).name();
    std::free(name);
    return result;
}

// The window, the video module and one atlas for the whole run.
struct Scene {
    windowsystem::MainWindow window;
    test::MemoryProvider provider;
    TGAImageReader tga;
    // This is the wrapper installed as g_driver; Scene does not delete it itself.
    CountingDriver* counter = nullptr;
    std::string driverName;
    // Every call to atlas adds one entry, so each benchmark run keeps its atlas alive until stop.
    std::vector<std::unique_ptr<TextureAtlas>> atlases;
    bool ready = false;

    // The order matters: the window system comes before the window, the window before the video
    // module whose config points at it, and the video module before the wrapper and the readers.
    bool start()
    {
        // The library table the Direct3D drivers find their entry points in.
        app::readOsVersion();
        if (!windowsystem::initialize())
            return false;
        const windowsystem::ScreenSize frame = windowsystem::getWindowFrameSize(false);
        if (!window.create(String(), kWindowedStyle, 0, 0, kClientWidth + frame.width,
                           kClientHeight + frame.height, nullptr, 0, nullptr))
            return false;
        window.show();
        // Handles the messages that showing the window produced before the driver is created on
        // it.
        windowsystem::pumpMessages();

        // Defaults are set first and then overridden: a 16-bit depth buffer, vsync off so presents
        // are not held to the display's refresh, and windowed output into this window.
        DriverConfig config{};
        setDefaultConfig(config);
        config.depthBits = 16;
        config.vsync = 0;
        config.windowed = 1;
        config.window = &window;
        if (!video::initialize(config))
            return false;
        // The name is taken from the real driver, and then g_driver is swapped so every later call
        // through it passes the counter.
        driverName = className(*g_driver);
        counter = new CountingDriver(g_driver);
        g_driver = counter;

        // The reader lets textures decode the .tga data, and the provider serves the in-memory
        // files that atlas() adds.
        texturesmanager::registerImageReader(&tga);
        filesystem::addProvider(&provider);
        ready = true;
        return true;
    }

    // Adds two in-memory files under one base name: the TGA image and an atlas description with
    // one image, "disc", covering the whole texture. The loaded pointer is stored even when it is
    // null, and the caller checks it.
    TextureAtlas* atlas(int size)
    {
        const std::string base = "bench/disc" + std::to_string(size);
        provider.add(base + ".tga", discImage(size));
        provider.add(base + ".tai", "<?xml version=\"1.0\"?><texture_atlas version=\"1\"><image name=\"disc\" x=\"0\""
                                    " y=\"0\" width=\"" + std::to_string(size) + "\" height=\"" +
                                        std::to_string(size) + "\"/></texture_atlas>");
        atlases.emplace_back(TextureAtlas::load(base.c_str(), nullptr));
        return atlases.back().get();
    }

    // This is roughly the reverse of start; the atlases are released first, while the video module
    // still exists.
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

// main sets this before any benchmark runs, and the benchmark functions read the scene through it.
Scene* g_scene = nullptr;

// Draws one whole frame; pumping messages each frame keeps the window serviced, and that time is
// counted in the frame.
void drawFrame(const std::vector<Sprite>& sprites)
{
    const uint32_t background = 0xFF203040;
    video::beginScene();
    // Clears colour only, to the background value, with a depth argument of 1.0.
    video::clear(kClearColour, &background, 1.0f);
    for (const Sprite& sprite : sprites)
        g_render2D->drawSprite(sprite, nullptr);
    video::present();
    windowsystem::pumpMessages();
}

// One frame of sprites of size x size tiling the client area.
void BM_FullScreenOfSprites(benchmark::State& state)
{
    // The first argument is the sprite edge in pixels; the second is handed unchanged to every
    // sprite's blendMode.
    const int size = static_cast<int>(state.range(0));
    const uint32_t blendMode = static_cast<uint32_t>(state.range(1));
    // Each run builds a new atlas from freshly generated image bytes.
    TextureAtlas* atlas = g_scene->atlas(size);
    if (!atlas) {
        state.SkipWithError("the sprite atlas did not load");
        return;
    }
    std::vector<Sprite> sprites;
    // Tiles step by size from 0; every size registered here divides 1024 and 768, so the tiles
    // fill the area exactly.
    for (int y = 0; y < kClientHeight; y += size) {
        for (int x = 0; x < kClientWidth; x += size) {
            sprites.emplace_back(atlas);
            sprites.back().x = x;
            sprites.back().y = y;
            sprites.back().blendMode = blendMode;
        }
    }

    // The first frames upload the texture and warm the device up.
    for (int i = 0; i < 3; ++i)
        drawFrame(sprites);
    // Snapshot taken after the warm-up frames so that their draws stay out of draws_per_frame.
    const uint64_t drawsBefore = g_scene->counter->draws;
    for (auto _ : state)
        drawFrame(sprites);
    const double frames = static_cast<double>(state.iterations());
    // As a rate, the iteration count is divided by elapsed time, which is wall time here because
    // of UseRealTime, giving frames per second.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // This is the average number of driver draw calls per timed frame; with 768 sprites and one
    // draw per sprite it reads 768, and it reads fewer if the renderer batches.
    state.counters["draws_per_frame"] =
        frames > 0 ? static_cast<double>(g_scene->counter->draws - drawsBefore) / frames : 0.0;
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.SetLabel(g_scene->driverName);
}
// Three tile sizes run with blend mode 0 and size 32 runs again with mode 2. Wall time is used
// because the driver's work does not all fall within this thread's CPU time.
BENCHMARK(BM_FullScreenOfSprites)
    ->ArgNames({"size", "blend"})
    ->Args({64, 0})
    ->Args({32, 0})
    ->Args({16, 0})
    ->Args({32, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // This only warns; the benchmark still runs on whatever driver is chosen.
    if (!std::getenv("DISPLAY"))
        std::fprintf(stderr, "bench_sprites: DISPLAY is not set; the driver choice will end at the stub\n");
    // SDL would otherwise start a session bus through the X display, whose
    // failed attempt libdbus never frees.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Benchmark flags are parsed and removed from argv before the scene starts.
    benchmark::Initialize(&argc, argv);
    Scene scene;
    g_scene = &scene;
    if (!scene.start()) {
        std::fprintf(stderr, "bench_sprites: the window or the video module could not start\n");
        return 1;
    }
    std::fprintf(stderr, "bench_sprites: driver %s\n", scene.driverName.c_str());
    // The scene lives on main's stack across all runs and is stopped only after the benchmarking
    // library shuts down.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene.stop();
    return 0;
}
