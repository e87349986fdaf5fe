// Frames per second of the same scenes drawn through our video module (the
// driver it chooses, on our Direct3D layer over OpenGL) and through SDL2's
// own OpenGL renderer, alternating in one process so that both sides see
// the same load of the machine. Each round times a run of frames on our
// side and one on SDL2's, drawn the way ours is: the ratio of each scene
// (ours over SDL2's) is like for like.
//
// Our side draws most scenes into the back buffer, and as each frame starts
// with a whole clear of it the device draws them straight into the window:
// SDL2 draws these straight into its window too. The throughTarget scenes
// draw as the game's frame does: the scene into the game's off-screen
// target (1024 x 768, the window's size), then that target over the back
// buffer through the game's own step (ruvo::drawTargetOnBackBuffer), then
// the present; SDL2 draws these into a window-sized target texture that is
// then copied to the window, and throughTarget_empty is the fixed cost of a
// game frame. Sprites are drawn unfiltered on both sides.
//
// The two runs of a round go in one order on even rounds and in the
// reverse order on odd ones, so that a drift of the machine's speed within
// a round favours no side. The window of the side being timed is raised
// above the other one first, so both present to a window in full view, and
// two frames are drawn before its clock starts, so the events of the raise
// are handled outside the timed frames. The figures are the medians over
// the rounds; each ratio is ours over SDL2's in the same round. Every frame
// is finished (glFinish after the present) before its side's clock stops.
//
// Scenes: 768 sprites of one atlas at 16, 32 and 64 pixels on a 32-pixel
// grid, 768 additive sprites of 32 pixels, an empty frame (clear and
// present only), the empty frame and the 32-pixel sprites through the
// game's target, and the data set's first level (levels/lvl01.xml of the
// build's packages) as the game draws it: the level's draw list is recorded
// once through a recording 2D renderer and replayed every frame, on our
// side through the 2D renderer, on SDL2's as the same sprites (the same
// atlas textures, source and destination rectangles, turns, flips, tints
// and blend modes) through SDL_RenderCopyEx and the repeating cloud quad as
// its texture tiled over the same area.
#include "engine/app/Libraries.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/IRender2D.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/Quad.h"
#include "engine/video/Render2DFFP.h"
#include "engine/video/Sprite.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Level.h"
#include "platform/window/Window.h"
#include "tests/support/MemoryProvider.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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
constexpr int kRounds = 63;
// A run lasts about a tenth of a second or more, so a hiccup of the machine
// moves one run little: its frames are counted from the faster side's rate
// in the warm-up, and are never fewer than kFewestFramesPerRun.
constexpr double kRunSeconds = 0.1;
constexpr int kFewestFramesPerRun = 48;
// Frames drawn after a window is raised and before its side's clock starts,
// so that the events of the raise are handled outside the timed frames.
constexpr int kSettlingFrames = 2;
const char* const kLevelPath = "levels/lvl01.xml";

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

// What a level's frame drew, call by call: the sprites and quads with the
// origin each was drawn under.
class RecordingRender2D : public IRender2D {
public:
    struct Drawn {
        Point origin;
        std::optional<Sprite> sprite;
        Quad quad{};
    };

    bool resetOrigin() override
    {
        m_origin = Point{0, 0};
        return true;
    }
    void setOrigin(const Point& origin) override { m_origin = origin; }
    void drawSprite(const Sprite& sprite, const Rect* clip) override
    {
        if (clip != nullptr)
            ++others;
        else
            drawn.push_back(Drawn{m_origin, sprite, Quad{}});
    }
    void drawQuad(const Quad& quad) override { drawn.push_back(Drawn{m_origin, std::nullopt, quad}); }
    void drawEmitter(const particlesystem::Emitter&) override { ++others; }
    void drawText(const TextLabel&) override { ++others; }
    void drawSpriteSector(const Sprite&, float, float) override { ++others; }
    void drawMesh(const Mesh&) override { ++others; }
    void drawScreenQuad(uint32_t, Texture*) override { ++others; }
    void drawTextWithBackground(const String&) override { ++others; }
    void drawRect(const Rect&, uint32_t, bool) override { ++others; }
    void setFont(Font*) override {}

    std::vector<Drawn> drawn;
    unsigned others = 0;  // draws of kinds the replay leaves out

private:
    Point m_origin{0, 0};
};

// Our side: the main window, the video module, the atlases and the level.
struct Ours {
    windowsystem::MainWindow window;
    test::MemoryProvider provider;
    std::unique_ptr<filesystem::PackageProvider> package;
    TGAImageReader tga;
    PNGImageReader png;
    JPGImageReader jpeg;
    DDSImageReader dds;
    std::vector<std::unique_ptr<TextureAtlas>> atlases;
    std::unique_ptr<ruvo::Level> level;
    // Frames go through the game's off-screen target, as the game draws.
    bool throughTarget = false;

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
        texturesmanager::registerImageReader(&png);
        texturesmanager::registerImageReader(&jpeg);
        texturesmanager::registerImageReader(&dds);
        filesystem::addProvider(&provider);
        package = std::make_unique<filesystem::PackageProvider>(String(VELMARA_BUILD_DIR "/data.dpak"));
        filesystem::addProvider(package.get());
        // The game's target at the window's size; the level's clouds cover
        // it.
        ruvo::GameApp::createRenderTarget();
        return ruvo::g_renderTarget != nullptr && ruvo::g_renderTargetWidth == kWidth &&
               ruvo::g_renderTargetHeight == kHeight;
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

    // Loads the level and records one frame of its drawing (the ground
    // call, then the standing call, under the level's camera).
    bool recordLevel(RecordingRender2D& recording)
    {
        level = std::make_unique<ruvo::Level>();
        if (!level->load(String(kLevelPath)))
            return false;
        IRender2D* real = g_render2D;
        g_render2D = &recording;
        const ruvo::LevelPoint offset = level->cameraOffset();
        recording.setOrigin(Point{offset.x, offset.y});
        level->draw(0x0f);
        level->draw(0x70);
        recording.resetOrigin();
        g_render2D = real;
        return !recording.drawn.empty();
    }

    void raise() { SDL_RaiseWindow(platform::sdlWindowOf(window.window)); }

    template <typename Draw>
    void frame(Draw&& draw)
    {
        video::beginScene();
        if (throughTarget) {
            // The background as SDL2 clears its target, the depth as the
            // game clears it; the game's step leaves linear filtering on.
            video::setRenderTarget(ruvo::g_renderTarget, ruvo::g_depthSurface);
            video::clear(kClearColour | kClearDepth, &kBackground, 1.0f);
            const auto point = static_cast<uint32_t>(TextureFilter::Point);
            video::setSamplerState(0, SamplerState::MagnificationFilter, point);
            video::setSamplerState(0, SamplerState::MinificationFilter, point);
        } else {
            video::clear(kClearColour, &kBackground, 1.0f);
        }
        draw();
        if (throughTarget)
            ruvo::drawTargetOnBackBuffer();
        video::present();
        // The present leaves our context current.
        glFinish();
        windowsystem::pumpMessages();
    }

    void sprites(const std::vector<Sprite>& list)
    {
        frame([&] {
            for (const Sprite& sprite : list)
                g_render2D->drawSprite(sprite, nullptr);
        });
    }

    void replay(const std::vector<RecordingRender2D::Drawn>& list)
    {
        frame([&] {
            Point origin{0, 0};
            g_render2D->resetOrigin();
            for (const RecordingRender2D::Drawn& d : list) {
                if (d.origin.x != origin.x || d.origin.y != origin.y) {
                    origin = d.origin;
                    g_render2D->setOrigin(origin);
                }
                if (d.sprite)
                    g_render2D->drawSprite(*d.sprite, nullptr);
                else
                    g_render2D->drawQuad(d.quad);
            }
            g_render2D->resetOrigin();
        });
    }

    void stop()
    {
        level.reset();
        atlases.clear();
        ruvo::GameApp::releaseRenderTarget();
        filesystem::removeAllProviders();
        package.reset();
        texturesmanager::unregisterImageReader(&dds);
        texturesmanager::unregisterImageReader(&jpeg);
        texturesmanager::unregisterImageReader(&png);
        texturesmanager::unregisterImageReader(&tga);
        video::shutdown();
        window.destroy();
        windowsystem::shutdown();
        app::freeLibraries();
    }
};

// One SDL2 copy: a texture's source rectangle onto a destination, turned
// about a centre, flipped, tinted and blended.
struct Copy {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect destination;
    double angle;
    SDL_FPoint centre;
    SDL_RendererFlip flip;
    uint32_t colour;  // ARGB tint and alpha
    SDL_BlendMode blend;
};

// SDL2's side: its own window and OpenGL renderer.
struct Theirs {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    bool viaTarget = false;
    std::vector<SDL_Texture*> textures;
    std::map<Texture*, SDL_Texture*> fromOurs;
    SDL_BlendMode screenBlend = SDL_BLENDMODE_BLEND;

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
        screenBlend = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ONE,
                                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR,
                                                 SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        return std::string(info.name) == "opengl";
    }

    SDL_Texture* texture(int width, int height, const void* pixels)
    {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!t)
            return nullptr;
        SDL_UpdateTexture(t, nullptr, pixels, width * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        textures.push_back(t);
        return t;
    }

    // The same picture as one of our textures: its first level as the
    // texture writes it, when it is 32-bit.
    SDL_Texture* textureOf(Texture* ours)
    {
        auto known = fromOurs.find(ours);
        if (known != fromOurs.end())
            return known->second;
        SDL_Texture* made = nullptr;
        const bool x8 = ours->format() == Format::X8R8G8B8;
        if (ours->format() == Format::A8R8G8B8 || x8) {
            std::vector<uint32_t> pixels(size_t(ours->width()) * size_t(ours->height()));
            LockedLevels levels{};
            levels.count = 1;
            levels.entries[0] = LockedLevels::Entry{reinterpret_cast<uint8_t*>(pixels.data()),
                                                    uint32_t(ours->width()) * 4, 0};
            ours->reload(&levels);
            if (x8) {
                for (uint32_t& p : pixels)
                    p |= 0xFF000000u;
            }
            made = texture(ours->width(), ours->height(), pixels.data());
        }
        fromOurs[ours] = made;
        return made;
    }

    void raise() { SDL_RaiseWindow(window); }

    template <typename Draw>
    void frame(Draw&& draw)
    {
        if (viaTarget)
            SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xFF);
        SDL_RenderClear(renderer);
        draw();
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

    void sprites(SDL_Texture* texture, int size, const std::vector<SDL_Rect>& places)
    {
        frame([&] {
            if (!texture)
                return;
            for (const SDL_Rect& at : places) {
                const SDL_Rect to{at.x, at.y, size, size};
                SDL_RenderCopy(renderer, texture, nullptr, &to);
            }
        });
    }

    void copies(const std::vector<Copy>& list)
    {
        frame([&] {
            for (const Copy& c : list) {
                SDL_SetTextureColorMod(c.texture, uint8_t(c.colour >> 16), uint8_t(c.colour >> 8), uint8_t(c.colour));
                SDL_SetTextureAlphaMod(c.texture, uint8_t(c.colour >> 24));
                SDL_SetTextureBlendMode(c.texture, c.blend);
                SDL_RenderCopyExF(renderer, c.texture, &c.source, &c.destination, c.angle, &c.centre, c.flip);
            }
        });
    }

    void stop()
    {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        textures.clear();
        if (target)
            SDL_DestroyTexture(target);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

Ours* g_ours = nullptr;
Theirs* g_theirs = nullptr;

SDL_BlendMode sdlBlendOfSprite(uint32_t mode, uint8_t alpha)
{
    switch (mode) {
    case Render2DFFP::kBlendMultiply:
        return SDL_BLENDMODE_MUL;
    case Render2DFFP::kBlendAdditive:
    case Render2DFFP::kBlendSubtractive:
        return SDL_BLENDMODE_ADD;
    case Render2DFFP::kBlendScreen:
        return g_theirs->screenBlend;
    case Render2DFFP::kBlendIgnoreTextureAlpha:
        return alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

// A recorded sprite as an SDL2 copy: the frame's rectangle on the texture,
// and where the 2D renderer puts it (the sprite's transform: the pivot at
// the position, scaled, turned about the pivot).
bool copyOfSprite(const Sprite& sprite, Point origin, Copy& out)
{
    TextureAtlas* atlas = sprite.currentAtlas();
    const AtlasFrame* frame = sprite.currentFrame();
    Texture* texture = atlas != nullptr ? atlas->texture() : nullptr;
    if (sprite.alpha == 0 || texture == nullptr || frame == nullptr)
        return false;
    out.texture = g_theirs->textureOf(texture);
    if (out.texture == nullptr)
        return false;
    const int32_t w = frame->right - frame->left, h = frame->bottom - frame->top;
    out.source = SDL_Rect{frame->left, frame->top, w, h};
    const float sx = std::fabs(sprite.scaleX), sy = std::fabs(sprite.scaleY);
    const float left = float(frame->offsetX - sprite.pivotX) * sx;
    const float top = float(frame->offsetY - sprite.pivotY) * sy;
    const float px = float(sprite.x + sprite.offsetX - origin.x), py = float(sprite.y + sprite.offsetY - origin.y);
    out.destination = SDL_FRect{std::floor(px + left), std::floor(py + top), float(w) * sx, float(h) * sy};
    out.centre = SDL_FPoint{-left, -top};
    out.angle = double(sprite.rotation) * 57.29577951308232;
    int flip = 0;
    if (((sprite.flipFlags & Sprite::kFlipHorizontal) != 0) != (sprite.scaleX < 0.0f))
        flip |= SDL_FLIP_HORIZONTAL;
    if (((sprite.flipFlags & Sprite::kFlipVertical) != 0) != (sprite.scaleY < 0.0f))
        flip |= SDL_FLIP_VERTICAL;
    out.flip = static_cast<SDL_RendererFlip>(flip);
    out.colour = Render2DFFP::spriteVertexColour(sprite.color, sprite.alpha, sprite.blendMode);
    out.blend = sdlBlendOfSprite(sprite.blendMode, sprite.alpha);
    return true;
}

// A recorded quad of one texture as SDL2 copies: an upright quad whose
// coordinates run past the texture repeats it, so its texture is tiled
// over the quad's rectangle from the offset of its first coordinate.
void copiesOfQuad(const Quad& quad, Point origin, std::vector<Copy>& out)
{
    Texture* texture = quad.first != nullptr ? quad.first->texture() : nullptr;
    SDL_Texture* sdl = texture != nullptr ? g_theirs->textureOf(texture) : nullptr;
    if (sdl == nullptr || texture->width() <= 0 || texture->height() <= 0)
        return;
    const QuadCorner& a = quad.corners[0];
    const QuadCorner& d = quad.corners[3];
    const float x0 = float(a.x - origin.x), y0 = float(a.y - origin.y);
    const float x1 = float(d.x - origin.x), y1 = float(d.y - origin.y);
    // Pixels one repeat of the texture spans.
    const float tw = (x1 - x0) / std::max(d.u - a.u, 1e-6f);
    const float th = (y1 - y0) / std::max(d.v - a.v, 1e-6f);
    const float startX = x0 - (a.u - std::floor(a.u)) * tw, startY = y0 - (a.v - std::floor(a.v)) * th;
    const SDL_BlendMode blend = quad.blendMode == Render2DFFP::kQuadAdditive   ? SDL_BLENDMODE_ADD
                                : quad.blendMode == Render2DFFP::kQuadMultiply ? SDL_BLENDMODE_MUL
                                                                                : SDL_BLENDMODE_BLEND;
    for (float y = startY; y < y1; y += th) {
        for (float x = startX; x < x1; x += tw) {
            out.push_back(Copy{sdl, SDL_Rect{0, 0, texture->width(), texture->height()}, SDL_FRect{x, y, tw, th}, 0.0,
                               SDL_FPoint{0, 0}, SDL_FLIP_NONE, a.color, blend});
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

template <typename Frame>
double framesPerSecond(Frame&& frame, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return frames / took.count();
}

// Each scene's like-for-like figures, printed together after the table.
struct Headline {
    std::string scene;
    bool throughTarget;
    double ours;
    double theirs;
    double ratio;
};
std::vector<Headline> g_headlines;

// The rounds of one scene: ours and SDL2's drawn the same way (through its
// target texture when ours goes through the game's target), in alternating
// orders.
template <typename OursFrame, typename TheirsFrame>
void compare(benchmark::State& state, const char* name, bool viaTarget, OursFrame&& ours, TheirsFrame&& theirs)
{
    g_theirs->viaTarget = viaTarget;
    // The first frames upload the textures and warm both sides up; then a
    // short run of each side sets the length of the timed runs.
    for (int i = 0; i < 3; ++i) {
        ours();
        theirs();
    }
    const double fastest = std::max(framesPerSecond(ours, kFewestFramesPerRun),
                                    framesPerSecond(theirs, kFewestFramesPerRun));
    const int frames = std::max(kFewestFramesPerRun, static_cast<int>(std::ceil(fastest * kRunSeconds)));
    std::vector<double> ourRates, theirRates, ratios;
    auto timeOurs = [&] {
        g_ours->raise();
        for (int i = 0; i < kSettlingFrames; ++i)
            ours();
        return framesPerSecond(ours, frames);
    };
    auto timeTheirs = [&] {
        g_theirs->raise();
        for (int i = 0; i < kSettlingFrames; ++i)
            theirs();
        return framesPerSecond(theirs, frames);
    };
    bool forwards = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (forwards) {
            a = timeOurs();
            b = timeTheirs();
        } else {
            b = timeTheirs();
            a = timeOurs();
        }
        forwards = !forwards;
        ourRates.push_back(a);
        theirRates.push_back(b);
        ratios.push_back(a / b);
    }
    g_theirs->viaTarget = false;
    state.counters["ours_fps"] = median(ourRates);
    state.counters["sdl_fps"] = median(theirRates);
    state.counters["ratio"] = median(ratios);
    state.counters["frames_per_run"] = frames;
    g_headlines.push_back(Headline{name, viaTarget, median(ourRates), median(theirRates), median(ratios)});
}

struct Scene {
    const char* name;
    int size = 0;     // 0: the empty frame
    bool additive = false;
    bool throughTarget = false;  // ours as the game's frame, through its target
};

void BM_FramesAgainstSdl(benchmark::State& state, Scene scene)
{
    std::vector<Sprite> sprites;
    std::vector<SDL_Rect> places;
    SDL_Texture* texture = nullptr;
    if (scene.size > 0) {
        TextureAtlas* atlas = g_ours->atlas(scene.size);
        texture = g_theirs->texture(scene.size, scene.size, discPixels(scene.size).data());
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
    g_ours->throughTarget = scene.throughTarget;
    compare(state, scene.name, scene.throughTarget, [&] { g_ours->sprites(sprites); },
            [&] { g_theirs->sprites(texture, scene.size, places); });
    g_ours->throughTarget = false;
    state.counters["sprites"] = static_cast<double>(sprites.size());
}

BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites16, Scene{"sprites16", 16, false})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites32, Scene{"sprites32", 32, false})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, sprites64, Scene{"sprites64", 64, false})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, additive32, Scene{"additive32", 32, true})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, empty, Scene{"empty", 0, false})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

void BM_LevelAgainstSdl(benchmark::State& state)
{
    RecordingRender2D recording;
    if (!g_ours->recordLevel(recording)) {
        state.SkipWithError("the level did not load from the build's packages");
        return;
    }
    std::vector<Copy> copies;
    unsigned sprites = 0, quads = 0, missing = 0;
    for (const RecordingRender2D::Drawn& d : recording.drawn) {
        if (d.sprite) {
            Copy copy{};
            if (d.sprite->alpha == 0)
                continue; // drawn by neither side
            if (copyOfSprite(*d.sprite, d.origin, copy)) {
                copies.push_back(copy);
                ++sprites;
            } else {
                ++missing;
            }
        } else {
            const std::size_t before = copies.size();
            copiesOfQuad(d.quad, d.origin, copies);
            quads += copies.size() > before;
            missing += copies.size() == before;
        }
    }
    compare(state, "level", false, [&] { g_ours->replay(recording.drawn); }, [&] { g_theirs->copies(copies); });
    state.counters["sprites"] = sprites;
    state.counters["quads"] = quads;
    state.counters["sdl_copies"] = static_cast<double>(copies.size());
    // Draws only our side makes (a texture SDL2 is not given) and draws of
    // kinds the recording leaves out; both are 0 for the data set's level,
    // whose frame SDL2 draws to the same pixels as ours.
    state.counters["not_compared"] = missing + recording.others;
}
BENCHMARK(BM_LevelAgainstSdl)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// Last, so that the filter state the game's step leaves behind reaches none
// of the scenes above.
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, throughTarget_empty, Scene{"throughTarget_empty", 0, false, true})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramesAgainstSdl, throughTarget_sprites32, Scene{"throughTarget_sprites32", 32, false, true})
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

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
    // The ratio is the median of the rounds' ratios, not that of the
    // median rates beside it.
    std::printf("like for like, ours / SDL2 frames per second (medians over the rounds):\n");
    for (const Headline& h : g_headlines)
        std::printf("  %-24s %-16s ratio %.2f  (ours %.1f fps, SDL2 %.1f fps)\n", h.scene.c_str(),
                    h.throughTarget ? "through a target" : "straight", h.ratio, h.ours, h.theirs);
    theirs.stop();
    ours.stop();
    return 0;
}
