// The off-screen target: its creation order on the driver, the cursor
// mapped through its quad, the filters of the stretch, and its release.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/Quad.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/ToScreenPoint.h"
#include "engine/video/Video.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "tests/support/RecordingDriver.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::test::RecordingDriver;
using Op = RecordingDriver::Op;

namespace {

// Each test installs a fresh RecordingDriver as the global driver, so the recorded calls start
// empty and belong to that test alone. The render target global is cleared so that creation starts
// from nothing.
class GameRenderTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = new RecordingDriver();
        velmara::video::g_driver = driver;
        velmara::video::g_renderTarget = nullptr;
    }
    void TearDown() override
    {
        // The target is released and unbound before the driver is deleted, because the release
        // unregisters its texture and depth surface through the driver.
        GameApp::releaseRenderTarget();
        velmara::video::setRenderTarget(nullptr, nullptr);
        delete velmara::video::g_driver;
        velmara::video::g_driver = nullptr;
    }
    // Sets only the back buffer size that the target's size is derived from; nothing is resized on
    // the driver.
    void useBackBuffer(int32_t width, int32_t height)
    {
        velmara::video::g_backBufferSize[0] = width;
        velmara::video::g_backBufferSize[1] = height;
    }
    RecordingDriver* driver = nullptr;
};

TEST_F(GameRenderTarget, MadeTargetThenSurfaceRegisteredInThatOrderAndReleasedBack)
{
    // A 1920 x 1080 back buffer gives a target 768 high and 768 * 1920 / 1080 = 1365.33 wide. That
    // truncates to the odd 1365 and becomes 1366; the depth surface matches the target's width.
    useBackBuffer(1920, 1080);
    GameApp::createRenderTarget();
    ASSERT_NE(g_renderTarget, nullptr);
    ASSERT_NE(g_depthSurface, nullptr);
    ASSERT_NE(g_targetQuad, nullptr);
    EXPECT_EQ(g_renderTarget->width(), 1366);
    EXPECT_EQ(g_renderTarget->height(), 768);
    EXPECT_EQ(g_depthSurface->width(), 1366);
    EXPECT_EQ(g_targetQuad->blendMode, 1u);
    EXPECT_EQ(g_targetQuad->second, nullptr);
    // Only the two register ops are kept, so other recorded calls cannot disturb the order check:
    // the texture is registered before the depth surface.
    std::vector<Op> order;
    for (const auto& call : driver->calls()) {
        if (call.op == Op::RegisterTexture || call.op == Op::RegisterDepthStencilSurface)
            order.push_back(call.op);
    }
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], Op::RegisterTexture);
    EXPECT_EQ(order[1], Op::RegisterDepthStencilSurface);

    // Clearing first makes calls()[0] the release's first call, so the test can see that the depth
    // surface is unregistered before the texture, the reverse of creation.
    driver->clearCalls();
    GameApp::releaseRenderTarget();
    EXPECT_EQ(g_renderTarget, nullptr);
    EXPECT_EQ(g_depthSurface, nullptr);
    EXPECT_EQ(g_targetQuad, nullptr);
    EXPECT_EQ(velmara::video::g_screenQuad, nullptr);
    ASSERT_EQ(driver->count(Op::UnregisterDepthStencilSurface), 1u);
    ASSERT_EQ(driver->count(Op::UnregisterTexture), 1u);
    EXPECT_EQ(driver->calls()[0].op, Op::UnregisterDepthStencilSurface);
    // Released twice is harmless.
    GameApp::releaseRenderTarget();
}

TEST_F(GameRenderTarget, TheCursorIsMappedThroughTheQuadFromTheFirstFrameOn)
{
    useBackBuffer(1920, 1080);
    GameApp::createRenderTarget();
    ASSERT_NE(velmara::video::g_screenQuad, nullptr);
    // The screen quad maps back buffer pixels to target pixels. (960, 540) becomes 960 * 1366 /
    // 1920 = 683 and 540 * 768 / 1080 = 384, with a tolerance of 1 for rounding. The origin maps
    // to itself.
    velmara::video::Point middle = velmara::video::toScreenPoint(velmara::video::Point{960, 540});
    EXPECT_NEAR(middle.x, 683, 1);
    EXPECT_NEAR(middle.y, 384, 1);
    velmara::video::Point corner = velmara::video::toScreenPoint(velmara::video::Point{0, 0});
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
}

TEST_F(GameRenderTarget, CheckKeepsAFittingTargetAndRemakesOneThatNoLongerFits)
{
    useBackBuffer(1366, 768);
    GameApp::createRenderTarget();
    velmara::video::RenderTarget* first = g_renderTarget;
    // A 1366 x 768 back buffer still yields a 1366-wide target, so the check keeps the same
    // object. At 1024 x 768 the width differs, so the old texture is unregistered once and a
    // 1024-wide target replaces it.
    GameApp::checkRenderTarget();
    EXPECT_EQ(g_renderTarget, first);
    useBackBuffer(1024, 768);
    GameApp::checkRenderTarget();
    ASSERT_NE(g_renderTarget, nullptr);
    EXPECT_EQ(g_renderTarget->width(), 1024);
    EXPECT_EQ(driver->count(Op::UnregisterTexture), 1u);
}

TEST_F(GameRenderTarget, StretchUsesPointFilteringOnlyWithoutVerticalScaling)
{
    using velmara::video::SamplerState;
    // At 768 the target is exactly as high as the back buffer, so the stretch has no vertical
    // scaling. At 1080 it is scaled up.
    for (int32_t height : {768, 1080}) {
        useBackBuffer(height == 768 ? 1366 : 1920, height);
        GameApp::releaseRenderTarget();
        GameApp::createRenderTarget();
        // Primes the sampler state cache with the linear filter (2) before clearCalls, so the
        // recorded calls show only changes the draw actually sends.
        velmara::video::setSamplerState(0, SamplerState::MinificationFilter, 2);
        velmara::video::setSamplerState(0, SamplerState::MagnificationFilter, 2);
        driver->clearCalls();
        GameApp app;
        // State 0 is set so that app.draw runs the plain screen path and then the stretch.
        g_gameState = 0;
        app.draw();
        std::vector<uint64_t> filters;
        for (const auto& call : driver->callsOf(Op::SetSamplerState))
            filters.push_back(call.args[2]);
        if (height == 768) {
            // Point for the stretch, linear again after it.
            ASSERT_EQ(filters.size(), 4u);
            EXPECT_EQ(filters[0], 1u);
            EXPECT_EQ(filters[1], 1u);
            EXPECT_EQ(filters[2], 2u);
            EXPECT_EQ(filters[3], 2u);
        } else {
            // Already linear: the cache sends nothing.
            EXPECT_TRUE(filters.empty());
        }
        // The target is bound for the screens, the back buffer for the stretch.
        auto targets = driver->callsOf(Op::SetRenderTarget);
        // The target is bound exactly once and the back buffer (nullptr) once, in that order.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[0].pointer, g_renderTarget);
        EXPECT_EQ(targets[1].pointer, nullptr);
        // A single clear of the depth buffer is expected, with no colour clear.
        ASSERT_EQ(driver->count(Op::Clear), 1u);
        EXPECT_EQ(driver->callsOf(Op::Clear)[0].args[0], velmara::video::kClearDepth);
    }
}

} // namespace
