// The back buffer drawn straight into the window's own buffer against the
// back buffer kept in its framebuffer object and copied to the window at
// present: scenes of the 2D renderer drawn both ways on a real window must
// read back the same to the bit, also when a frame leaves the window
// halfway or is read back midway.
#include "engine/video/Rect.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "platform/d3dgl/Testing.h"

#include "tests/support/Render2DWindowFixture.h"

#include <functional>

namespace {

using namespace velmara;
using namespace velmara::video;
namespace testing = platform::d3dgl::testing;

using velmara::test::Render2DWindowFixture;
using velmara::test::kHeight;
using velmara::test::kWidth;

class Render2DWindowBackBufferTest : public Render2DWindowFixture {
protected:
    // Draws one frame of the scene, the back buffer held by the window or
    // by its framebuffer object, and reads it back before the present.
    testing::Pixels frame(const std::function<void()>& scene, bool onWindow)
    {
        testing::setBackBufferOnWindow(onWindow);
        return readFrame([&] {
            scene();
            EXPECT_EQ(testing::backBufferOnWindow(), onWindow);
        });
    }

    static void expectSame(const testing::Pixels& a, const testing::Pixels& b)
    {
        ASSERT_EQ(a.width, unsigned(kWidth));
        ASSERT_EQ(a.height, unsigned(kHeight));
        expectSamePixels(a, b, "window", "framebuffer object");
    }

    void expectSameBothWays(const std::function<void()>& scene)
    {
        frame(scene, true);
        const testing::Pixels onWindow = frame(scene, true);
        const testing::Pixels offWindow = frame(scene, false);
        expectSame(onWindow, offWindow);
    }
};

TEST_F(Render2DWindowBackBufferTest, SpritesOfEveryBlendModeFlippedAndRotatedReadBackTheSame)
{
    const uint32_t modes[] = {0, 1, 2, 3, 4, 16, 32};
    expectSameBothWays([&] {
        for (int i = 0; i < 28; ++i)
            sprite(uint32_t(i % 3), 10 + i * 8, 4 + (i % 4) * 6, modes[i % 7], 0xFF80FFC0 | uint32_t(i) << 4,
                   uint8_t(128 + i * 4));
        flippedRotatedSprites(60);
        sectors();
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
    expectSameBothWays([&] { spritesAroundTarget(target, targetAtlas); });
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
    const testing::Pixels moved = readFrame([&] {
        EXPECT_TRUE(testing::backBufferOnWindow());
        scene(true);
        EXPECT_FALSE(testing::backBufferOnWindow());
    });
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
