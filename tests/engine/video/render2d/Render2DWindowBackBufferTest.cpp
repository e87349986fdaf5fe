// The back buffer drawn straight into the window's own buffer against the
// back buffer kept in its framebuffer object and copied to the window at
// present: scenes of the 2D renderer drawn both ways on a real window must
// read back the same to the bit, also when a frame leaves the window
// halfway or is read back midway.
#include "engine/app/Libraries.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/Font.h"
#include "engine/video/IRender2D.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/Quad.h"
#include "engine/video/Rect.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Render2DFFP.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Vertex.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"

#include "tests/support/Render2DWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;
namespace testing = platform::d3dgl::testing;

using velmara::test::Render2DWindowFixture;
using velmara::test::kBackground;
using velmara::test::kHeight;
using velmara::test::kWidth;

class Render2DWindowBackBufferTest : public Render2DWindowFixture {
protected:
    // Draws one frame of the scene, the back buffer held by the window or
    // by its framebuffer object, and reads it back before the present.
    testing::Pixels frame(const std::function<void()>& scene, bool onWindow)
    {
        testing::setBackBufferOnWindow(onWindow);
        testing::Pixels pixels;
        EXPECT_TRUE(video::beginScene());
        video::clear(kClearColour | kClearDepth, &kBackground, 1.0f);
        scene();
        EXPECT_EQ(testing::backBufferOnWindow(), onWindow);
        EXPECT_TRUE(testing::readBackBuffer(pixels));
        EXPECT_TRUE(video::present());
        return pixels;
    }

    static void expectSame(const testing::Pixels& a, const testing::Pixels& b)
    {
        ASSERT_EQ(a.width, unsigned(kWidth));
        ASSERT_EQ(a.height, unsigned(kHeight));
        ASSERT_EQ(a.argb.size(), b.argb.size());
        unsigned differing = 0;
        for (unsigned y = 0; y < a.height; ++y) {
            for (unsigned x = 0; x < a.width; ++x) {
                if (a.at(x, y) != b.at(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " " << std::hex << a.at(x, y) << " against "
                                  << b.at(x, y);
            }
        }
        EXPECT_EQ(differing, 0u);
        unsigned drawn = 0;
        for (uint32_t pixel : a.argb)
            drawn += pixel != a.argb[0];
        EXPECT_GT(drawn, 100u);
    }

    void expectSameBothWays(const std::function<void()>& scene)
    {
        frame(scene, true);
        const testing::Pixels onWindow = frame(scene, true);
        const testing::Pixels offWindow = frame(scene, false);
        expectSame(onWindow, offWindow);
    }

    void sprite(uint32_t atlas, int32_t x, int32_t y, uint32_t blendMode, uint32_t colour = 0xFFFFFFFF,
                uint8_t alpha = 255)
    {
        Sprite s(m_atlases[atlas].get());
        s.x = x;
        s.y = y;
        s.blendMode = blendMode;
        s.color = colour;
        s.alpha = alpha;
        g_render2D->drawSprite(s, nullptr);
    }

};

TEST_F(Render2DWindowBackBufferTest, SpritesOfEveryBlendModeFlippedAndRotatedReadBackTheSame)
{
    const uint32_t modes[] = {0, 1, 2, 3, 4, 16, 32};
    expectSameBothWays([&] {
        for (int i = 0; i < 28; ++i)
            sprite(uint32_t(i % 3), 10 + i * 8, 4 + (i % 4) * 6, modes[i % 7], 0xFF80FFC0 | uint32_t(i) << 4,
                   uint8_t(128 + i * 4));
        for (int i = 0; i < 8; ++i) {
            Sprite s(m_atlases[2].get());
            s.x = 20 + i * 28;
            s.y = 60;
            s.flipFlags = uint32_t(i & 3);
            s.rotation = 0.3f * float(i);
            s.scaleX = 0.5f + 0.1f * float(i);
            s.scaleY = 0.7f;
            s.pivotX = 16;
            s.pivotY = 16;
            s.alpha = uint8_t(255 - i * 20);
            const Rect clip{s.x - 10, 50, s.x + 14, 100};
            g_render2D->drawSprite(s, i % 2 ? &clip : nullptr);
        }
        for (int i = 0; i < 6; ++i) {
            Sprite s(m_atlases[1].get());
            s.x = 200 + (i % 2) * 30;
            s.y = 100 + (i / 2) * 18;
            g_render2D->drawSpriteSector(s, 0.2f * float(i), 1.0f + float(i));
        }
        g_render2D->drawRect(Rect{10, 110, 60, 130}, 0x80FF0000, true);
        g_render2D->drawRect(Rect{20, 115, 90, 150}, 0xFF00FF00, false);
        g_render2D->drawScreenQuad(0x40FFFFFF, nullptr);
    });
}

TEST_F(Render2DWindowBackBufferTest, RenderTargetsBetweenSpritesReadBackTheSame)
{
    const int32_t size[2] = {64, 64};
    auto* target = new RenderTarget(size);
    auto* targetAtlas = new TextureAtlas(target, nullptr, nullptr);
    expectSameBothWays([&] {
        for (int i = 0; i < 8; ++i)
            sprite(0, i * 30, 4, 0);
        setRenderTarget(target, nullptr);
        video::clear(kClearColour, &kBackground, 1.0f);
        for (int i = 0; i < 6; ++i)
            sprite(1, (i % 3) * 20, (i / 3) * 30, 2);
        setRenderTarget(nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            Sprite s(targetAtlas);
            s.x = 10 + i * 60;
            s.y = 50;
            g_render2D->drawSprite(s, nullptr);
            sprite(2, 30 + i * 60, 90, 0);
        }
    });
    delete targetAtlas;
    target->release();
}

TEST_F(Render2DWindowBackBufferTest, AFrameLeavingTheWindowHalfwayReadsBackTheSame)
{
    // The first half drawn into the window, the rest into the framebuffer
    // object after the window's contents moved there.
    auto scene = [&](bool leave) {
        for (int i = 0; i < 12; ++i)
            sprite(uint32_t(i % 3), i * 20, 10, uint32_t(i % 3));
        if (leave)
            testing::setBackBufferOnWindow(false);
        for (int i = 0; i < 12; ++i)
            sprite(uint32_t(i % 2), i * 20, 20, 1, 0xFFFFFFFF, 160);
    };
    frame([&] { scene(false); }, true);
    testing::setBackBufferOnWindow(true);
    EXPECT_TRUE(video::beginScene());
    video::clear(kClearColour | kClearDepth, &kBackground, 1.0f);
    EXPECT_TRUE(testing::backBufferOnWindow());
    scene(true);
    EXPECT_FALSE(testing::backBufferOnWindow());
    testing::Pixels moved;
    EXPECT_TRUE(testing::readBackBuffer(moved));
    EXPECT_TRUE(video::present());
    expectSame(moved, frame([&] { scene(false); }, false));
}

TEST_F(Render2DWindowBackBufferTest, ReadingBackMidFrameLeavesTheFrameOnTheWindow)
{
    testing::Pixels first, whole;
    auto scene = [&](testing::Pixels* midway) {
        for (int i = 0; i < 10; ++i)
            sprite(0, i * 24, 30, 0);
        if (midway) {
            EXPECT_TRUE(testing::readBackBuffer(*midway));
        }
        for (int i = 0; i < 10; ++i)
            sprite(1, i * 24 + 6, 40, 2);
    };
    whole = frame([&] { scene(&first); }, true);
    EXPECT_NE(first.argb, whole.argb);
    expectSame(whole, frame([&] { scene(nullptr); }, false));
}

} // namespace
