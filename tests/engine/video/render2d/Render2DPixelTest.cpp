// Sprites of every blend mode drawn by the 2D renderer through the driver the
// video module chooses on a real window, read back pixel by pixel.
#include "engine/app/Libraries.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IRender2D.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/Sprite.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace velmara;
using namespace velmara::video;
namespace testing = platform::d3dgl::testing;

// The client area the test asks for; the read-back buffer must come back at exactly 200 x 40.
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 40;
// The clear colour, opaque, with red 0x40, green 0x80 and blue 0xC0. It is the destination d of
// every blend and the colour expected wherever no sprite texel lands.
constexpr uint32_t kBackground = 0xFF4080C0;
// The sprite's picture: this colour, opaque on its left half and fully
// transparent on its right half.
constexpr uint32_t kPicture = 0x00C86432;
// The texture's side in texels. Each sprite is expected to cover 16 x 16 pixels, with texels x
// 0..7 opaque and x 8..15 transparent.
constexpr int32_t kSize = 16;

// A one-level 16 x 16 A8R8G8B8 texture whose texels are written only when the renderer hands
// reload the locked levels.
class HalfTransparentTexture : public Texture {
public:
    HalfTransparentTexture()
    {
        m_info.width = kSize;
        m_info.height = kSize;
        m_info.levels = 1;
        m_info.format = Format::A8R8G8B8;
        updateTexelSize();
    }
    const char* getName() override { return "half transparent"; }
    // With null levels nothing is written. Otherwise every locked level gets the same 16 x 16
    // picture, which only fits because the texture declares a single level.
    void reload(LockedLevels* levels) override
    {
        if (!levels)
            return;
        for (uint32_t i = 0; i < levels->count; ++i) {
            const LockedLevels::Entry& e = levels->entries[i];
            for (int32_t y = 0; y < kSize; ++y) {
                // Rows are stepped by the level's pitch in bytes rather than by 16 texels, since a
                // locked row may be wider than 64 bytes.
                auto* row = reinterpret_cast<uint32_t*>(e.bits + size_t(y) * e.pitch);
                for (int32_t x = 0; x < kSize; ++x)
                    row[x] = kPicture | (x < kSize / 2 ? 0xFF000000u : 0u);
            }
        }
    }
};

// Turns the byte at the given bit shift into 0..1. For example, channelOf(kPicture, 16) is 0xC8 /
// 255 ≈ 0.784.
float channelOf(uint32_t colour, int shift)
{
    return float((colour >> shift) & 0xFF) / 255.0f;
}

// What the blend of one sprite mode leaves over the background for an opaque
// texel, channel by channel (0..1): source s (texture times vertex colour),
// source alpha a, destination d.
float expectedChannel(uint32_t mode, float texel, float vertex, float a, float d)
{
    const float s = texel * vertex;
    // Mode 0 and any mode not listed take the ordinary alpha blend. For the red channel in mode 0
    // with a white vertex: s = 0.784, a = 128/255 ≈ 0.502 and d = 0x40/255 ≈ 0.251, giving
    // 0.784·0.502 + 0.251·0.498 ≈ 0.519.
    switch (mode) {
    case 1: return s * d + d * (1.0f - a);
    // Additive and subtractive results are clamped to 0..1 here, as a render target's bytes would
    // be.
    case 2: return std::min(1.0f, s * a + d);
    case 3: return std::max(0.0f, d - s * a);
    // The screen blend: the source is scaled by what the destination leaves to full brightness.
    case 4: return s * (1.0f - d) + d;
    default: return s * a + d * (1.0f - a);
    }
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    // Compares only blue, green and red (shifts 0, 8, 16) and ignores the alpha byte. A
    // per-channel tolerance of 3 absorbs the rounding of the blend hardware against the float
    // arithmetic here.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel %06X, expected %06X", actual & 0xFFFFFF, expected & 0xFFFFFF);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Packs clamped 0..1 channels into an opaque ARGB word, rounding to the nearest byte. The 0.519 of
// the mode 0 example becomes 132.
uint32_t toColour(float r, float g, float b)
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// SetUp brings up the window system, a window with a 200 x 40 client area and the video module, in
// that order. TearDown undoes only what the flags record as done, so a skipped or half-failed
// SetUp still tears down cleanly.
class Render2DPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display with OpenGL";
        // The last argument 0 leaves an existing value in place.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        testing::reset();
        ASSERT_TRUE(windowsystem::initialize());
        m_windowSystem = true;
        app::readOsVersion();
        // The window is created at client size plus frame size, so its client area comes out at
        // exactly kWidth x kHeight.
        const auto frame = windowsystem::getWindowFrameSize(false);
        ASSERT_TRUE(m_window.create(String(), 14, 0, 0, kWidth + frame.width, kHeight + frame.height, nullptr, 0,
                                    nullptr));
        m_window.clientSize = {static_cast<uint32_t>(kWidth), static_cast<uint32_t>(kHeight)};
        DriverConfig config{32, 16, 0, 0, 1, 60, &m_window};
        ASSERT_TRUE(video::initialize(config));
        // Set only after the video module started, so TearDown shuts it down only when it is
        // running.
        m_started = true;
    }

    void TearDown() override
    {
        // The atlas is deleted before the texture it was made over is released.
        delete m_atlas;
        if (m_texture)
            m_texture->release();
        if (m_started)
            video::shutdown();
        // Without a window system, SetUp was skipped or failed at its first step, so nothing else
        // was set up.
        if (!m_windowSystem)
            return;
        m_window.destroy();
        platform::restoreHiddenLibraries();
        testing::reset();
        app::freeLibraries();
        windowsystem::shutdown();
    }

    windowsystem::MainWindow m_window;
    bool m_windowSystem = false;
    bool m_started = false;
    Texture* m_texture = nullptr;
    TextureAtlas* m_atlas = nullptr;
};

TEST_F(Render2DPixelTest, EveryBlendModeOverAKnownBackground)
{
    // The video module picks the driver itself, and this test needs the Direct3D 9Ex one.
    ASSERT_NE(dynamic_cast<DriverD3D9ExWin32*>(g_driver), nullptr) << "the chooser should take Direct3D 9Ex";
    ASSERT_NE(g_render2D, nullptr);
    m_texture = new HalfTransparentTexture;
    m_atlas = new TextureAtlas(m_texture, nullptr, nullptr);

    struct Case {
        uint32_t mode;
        uint32_t colour;
        uint8_t alpha;
    };
    const Case cases[] = {
        {0, 0x00FFFFFF, 128},  // normal, white (strength 0)
        {1, 0x00FFFFFF, 128},  // multiply, premultiplied
        {2, 0x00FFFFFF, 128},  // additive
        {3, 0x00FFFFFF, 128},  // subtractive
        {4, 0x00FFFFFF, 128},  // screen, premultiplied
        {16, 0x00FFFFFF, 255}, // the texture's alpha ignored: opaque everywhere
        {32, 0xFFFF0000, 255}, // flat red in the texture's shape
    };
    // Sprites 16 wide placed 24 apart leave 8 pixels of background between them. The seventh
    // sprite starts at x 148 and ends at 163, inside the 200-pixel width.
    constexpr int32_t kStep = 24;

    // The back buffer is read between the draws and present, so the comparison sees this frame's
    // pixels.
    ASSERT_TRUE(video::beginScene());
    video::clear(kClearColour | kClearDepth, &kBackground, 1.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Sprite sprite(m_atlas);
        sprite.x = int32_t(4 + kStep * i);
        sprite.y = 8;
        sprite.blendMode = cases[i].mode;
        sprite.color = cases[i].colour;
        sprite.alpha = cases[i].alpha;
        g_render2D->drawSprite(sprite, nullptr);
    }
    testing::Pixels pixels;
    ASSERT_TRUE(testing::readBackBuffer(pixels));
    ASSERT_EQ(pixels.width, unsigned(kWidth));
    ASSERT_EQ(pixels.height, unsigned(kHeight));
    EXPECT_TRUE(video::present());

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "blend mode " << c.mode);
        const unsigned x0 = unsigned(4 + kStep * i);
        // The middle row of the sprites, which start at y 8: 8 + 8 = 16.
        const unsigned y = 8 + kSize / 2;
        const float a = float(c.alpha) / 255.0f;
        // The vertex colour: white, or the tint; premultiplied for modes 1 and 4.
        float vertex[3] = {channelOf(c.colour, 16), channelOf(c.colour, 8), channelOf(c.colour, 0)};
        // A colour whose alpha byte is 0 counts as "no tint", so the vertex colour is white. Only
        // the mode 32 case carries an opaque colour, red.
        if ((c.colour >> 24) == 0)
            vertex[0] = vertex[1] = vertex[2] = 1.0f;
        if (c.mode == 1 || c.mode == 4)
            for (float& v : vertex)
                v *= a;
        const float texel[3] = {channelOf(kPicture, 16), channelOf(kPicture, 8), channelOf(kPicture, 0)};
        const float back[3] = {channelOf(kBackground, 16), channelOf(kBackground, 8), channelOf(kBackground, 0)};

        uint32_t opaque;
        uint32_t clear;
        // Mode 16 ignores the texture's alpha, so both halves show the texel colour as it is. The
        // white vertex and alpha 255 leave it unscaled.
        if (c.mode == 16) {
            opaque = toColour(texel[0], texel[1], texel[2]);
            clear = opaque;
        } else if (c.mode == 32) {
            opaque = toColour(vertex[0], vertex[1], vertex[2]);
            clear = kBackground;
        } else {
            opaque = toColour(expectedChannel(c.mode, texel[0], vertex[0], a, back[0]),
                              expectedChannel(c.mode, texel[1], vertex[1], a, back[1]),
                              expectedChannel(c.mode, texel[2], vertex[2], a, back[2]));
            // A texel of alpha 0 fails the alpha test whatever the blend.
            clear = kBackground;
        }
        // Column x0 + 4 lies in texels 0..7, the opaque half, and x0 + 12 lies in texels 8..15,
        // the transparent half.
        EXPECT_TRUE(near(pixels.at(x0 + 4, y), opaque)) << "opaque half";
        EXPECT_TRUE(near(pixels.at(x0 + 12, y), clear)) << "transparent half";
        // The sprite covers exactly its 16 x 16 pixels from (x0, 8).
        EXPECT_TRUE(near(pixels.at(x0, 8), opaque)) << "first pixel";
        EXPECT_TRUE(near(pixels.at(x0 - 1, 8), kBackground)) << "left of the sprite";
        EXPECT_TRUE(near(pixels.at(x0, 7), kBackground)) << "above the sprite";
        EXPECT_TRUE(near(pixels.at(x0, 8 + kSize - 1), opaque)) << "last row";
        EXPECT_TRUE(near(pixels.at(x0, 8 + kSize), kBackground)) << "below the sprite";
        // Only mode 16 draws its rightmost column. In the other modes that column is a transparent
        // texel and shows the background anyway.
        if (c.mode == 16) {
            EXPECT_TRUE(near(pixels.at(x0 + kSize - 1, y), opaque)) << "last column";
            EXPECT_TRUE(near(pixels.at(x0 + kSize, y), kBackground)) << "right of the sprite";
        }
    }
}

} // namespace
