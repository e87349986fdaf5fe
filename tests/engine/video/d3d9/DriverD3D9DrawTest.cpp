// Drawing through the Direct3D 9 drivers and reading the pixels back.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/DriverD3D9Win32.h"
#include "engine/video/RenderTarget.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

namespace velmara::video::test {

namespace {

// The bool parameter picks the driver, and the instantiation at the end runs every test once for
// each.
class Drawing : public D3D9WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The 9Ex driver for true, the plain one for false, initialised.
    IDriver* start()
    {
        // EXPECT_TRUE records a failed initialize but still hands the driver back, so the test
        // goes on and its later checks fail as well.
        IDriver* driver = GetParam() ? static_cast<IDriver*>(makeDriver<DriverD3D9ExWin32>())
                                     : static_cast<IDriver*>(makeDriver<DriverD3D9Win32>());
        DriverConfig c = config();
        EXPECT_TRUE(driver->initialize(c));
        return driver;
    }

    void clearTo(IDriver* driver, uint32_t argb)
    {
        // Clears colour and depth, with depth set to 1.0 and stencil to 0.
        driver->clear(kClearColour | kClearDepth, &argb, 1.0f, 0);
    }
};

TEST_P(Drawing, ClearFillsTheWholeTargetAndNoFlagsClearNothing)
{
    IDriver* driver = start();
    ASSERT_TRUE(driver->beginScene());
    clearTo(driver, 0xFF336699);
    auto pixels = backBuffer();
    ASSERT_EQ(pixels.width, static_cast<unsigned>(kWidth));
    ASSERT_EQ(pixels.height, static_cast<unsigned>(kHeight));
    // A clear must be exact, so the tolerance is 0 at both corners.
    EXPECT_TRUE(nearColour(pixels.at(0, 0), 0xFF336699, 0));
    EXPECT_TRUE(nearColour(pixels.at(kWidth - 1, kHeight - 1), 0xFF336699, 0));
    const uint32_t other = 0xFFFFFFFF;
    // A clear with no flags leaves the earlier colour in place.
    driver->clear(0, &other, 1.0f, 0);
    EXPECT_TRUE(nearColour(backBuffer().at(10, 10), 0xFF336699, 0));
    EXPECT_TRUE(driver->present());
}

TEST_P(Drawing, ViewportLimitsTheClear)
{
    IDriver* driver = start();
    ASSERT_TRUE(driver->beginScene());
    clearTo(driver, 0xFF000000);
    // Judging by the pixels checked, the rectangle is left, top, right, bottom with the right and
    // bottom edges excluded. Pixel (29, 39) is inside it, while (30, 39), (9, 20) and (10, 19)
    // fall just outside.
    const int32_t rect[4] = {10, 20, 30, 40};
    driver->setViewport(rect);
    clearTo(driver, 0xFFFF0000);
    auto pixels = backBuffer();
    EXPECT_TRUE(nearColour(pixels.at(10, 20), 0xFFFF0000, 0));
    EXPECT_TRUE(nearColour(pixels.at(29, 39), 0xFFFF0000, 0));
    EXPECT_TRUE(nearColour(pixels.at(30, 39), 0xFF000000, 0));
    EXPECT_TRUE(nearColour(pixels.at(9, 20), 0xFF000000, 0));
    EXPECT_TRUE(nearColour(pixels.at(10, 19), 0xFF000000, 0));
}

TEST_P(Drawing, FlatQuadLandsWhereItWasPlaced)
{
    IDriver* driver = start();
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);
    clearTo(driver, 0xFF0000FF);
    // The quad spans (16, 8) to (48, 40). The points checked lie 4 pixels inside each corner, and
    // others lie beyond the left, bottom and right edges.
    drawQuad(driver, 16, 8, 48, 40, 0xFFFF0000);
    auto pixels = backBuffer();
    EXPECT_TRUE(nearColour(pixels.at(20, 12), 0xFFFF0000));
    EXPECT_TRUE(nearColour(pixels.at(44, 36), 0xFFFF0000));
    EXPECT_TRUE(nearColour(pixels.at(10, 12), 0xFF0000FF));
    EXPECT_TRUE(nearColour(pixels.at(20, 44), 0xFF0000FF));
    EXPECT_TRUE(nearColour(pixels.at(60, 20), 0xFF0000FF));
}

TEST_P(Drawing, TexturedQuadShowsTheTopRowFirst)
{
    IDriver* driver = start();
    PatternTexture& texture = own(new PatternTexture(16, 16, 1, quarters));
    ASSERT_TRUE(driver->registerTexture(&texture));
    // Registration uploads the pattern once and clears its dirty flag.
    EXPECT_FALSE(texture.isDirty());
    EXPECT_EQ(texture.reloads, 1u);
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, true);
    clearTo(driver, 0xFF000000);
    driver->setTexture(0, &texture);
    drawQuad(driver, 0, 0, 64, 64, 0xFFFFFFFF);
    auto pixels = backBuffer();
    // The quarters pattern must show red top left, green top right, blue bottom left and white
    // bottom right. A flipped upload would swap the rows.
    EXPECT_TRUE(nearColour(pixels.at(8, 8), 0xFFFF0000));
    EXPECT_TRUE(nearColour(pixels.at(56, 8), 0xFF00FF00));
    EXPECT_TRUE(nearColour(pixels.at(8, 56), 0xFF0000FF));
    EXPECT_TRUE(nearColour(pixels.at(56, 56), 0xFFFFFFFF));
    EXPECT_TRUE(nearColour(pixels.at(100, 80), 0xFF000000));
    // The diffuse colour modulates the texels.
    drawQuad(driver, 0, 0, 64, 64, 0xFF808080);
    EXPECT_TRUE(nearColour(backBuffer().at(56, 56), 0xFF808080));
    driver->setTexture(0, nullptr);
}

// One blend set-up: the engine's source and destination factors and the
// operation, and the colour it gives for a half-transparent orange
// (0x80FF8000) over a dark grey (0x404040).
struct BlendCase {
    const char* name;
    bool blend;
    BlendFactor source;
    BlendFactor destination;
    BlendOp operation;
    uint32_t expected;
};

// The vertex colour is modulated by a white texture, so the source is 0x80FF8000 with about half
// alpha. For the alpha case, red is 255 × 0.5 + 64 × 0.5 ≈ 0xA0, green is 128 × 0.5 + 64 × 0.5 =
// 0x60 and blue is 0 + 32 = 0x20. Additive and premultiplied clamp red at 0xFF. In the subtractive
// case the destination minus the source's red and green reaches 0, leaving blue at 0x40. Multiply
// gives 0x40, 0x20 and 0.
TEST_P(Drawing, EachBlendSetUpMixesAsExpected)
{
    const BlendCase cases[] = {
        {"alpha", true, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha, BlendOp::Add, 0xFFA06020},
        {"additive", true, BlendFactor::One, BlendFactor::One, BlendOp::Add, 0xFFFFC040},
        {"premultiplied", true, BlendFactor::One, BlendFactor::InverseSourceAlpha, BlendOp::Add, 0xFFFFA020},
        {"subtractive", true, BlendFactor::SourceAlpha, BlendFactor::One, BlendOp::ReverseSubtract, 0xFF000040},
        {"multiply", true, BlendFactor::DestinationColour, BlendFactor::Zero, BlendOp::Add, 0xFF402000},
        {"opaque", false, BlendFactor::One, BlendFactor::Zero, BlendOp::Add, 0xFFFF8000},
    };
    IDriver* driver = start();
    PatternTexture& white = own(new PatternTexture(16, 16, 1, quarters));
    white.fill(0xFFFFFFFF);
    ASSERT_TRUE(driver->registerTexture(&white));
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, true);
    driver->setTexture(0, &white);
    for (const BlendCase& blend : cases) {
        // Each case starts from a fresh grey clear, so no case blends over the one before it.
        clearTo(driver, 0xFF404040);
        driver->setRenderState(RenderState::AlphaBlendEnable, blend.blend ? 1 : 0);
        driver->setRenderState(RenderState::SourceBlend, static_cast<uint32_t>(blend.source));
        driver->setRenderState(RenderState::DestinationBlend, static_cast<uint32_t>(blend.destination));
        driver->setRenderState(RenderState::BlendOperation, static_cast<uint32_t>(blend.operation));
        drawQuad(driver, 8, 8, 40, 40, 0x80FF8000);
        auto pixels = backBuffer();
        EXPECT_TRUE(nearColour(pixels.at(24, 24), blend.expected)) << blend.name;
        // A pixel outside the quad must stay at the cleared grey whatever the blend state.
        EXPECT_TRUE(nearColour(pixels.at(60, 60), 0xFF404040)) << blend.name;
    }
}

TEST_P(Drawing, AlphaTestDropsTexelsBelowTheReference)
{
    IDriver* driver = start();
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);
    clearTo(driver, 0xFF000000);
    driver->setRenderState(RenderState::AlphaTestEnable, 1);
    driver->setRenderState(RenderState::AlphaCompare, static_cast<uint32_t>(CompareFunc::GreaterEqual));
    // With GreaterEqual against 0x80, the quad at alpha 0x7F is dropped and the one at 0x80 is
    // drawn.
    driver->setRenderState(RenderState::AlphaReference, 0x80);
    drawQuad(driver, 0, 0, 32, 32, 0x7FFF0000);
    drawQuad(driver, 32, 0, 64, 32, 0x8000FF00);
    auto pixels = backBuffer();
    EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFF000000));
    EXPECT_TRUE(nearColour(pixels.at(48, 16), 0xFF00FF00));
}

TEST_P(Drawing, RenderTargetThenBackBuffer)
{
    IDriver* driver = start();
    const int32_t size[2] = {64, 32};
    // Made with new rather than own, so these are unregistered and released by hand at the end of
    // the test.
    auto* target = new RenderTarget(size);
    auto* depth = new DepthStencilSurface(size);
    ASSERT_TRUE(driver->registerTexture(target));
    ASSERT_TRUE(driver->registerDepthStencilSurface(depth));
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);

    // Into the target: green with a red left half.
    driver->setRenderTarget(target, depth);
    const int32_t targetRect[4] = {0, 0, 64, 32};
    // The viewport is set to the target's 64 by 32 size, and it is reset to the full back buffer
    // after the target is unbound.
    driver->setViewport(targetRect);
    clearTo(driver, 0xFF00FF00);
    // The last two arguments give the 64 by 32 target size in place of the back buffer's size,
    // which other calls pass to quadVertices.
    drawQuad(driver, 0, 0, 32, 32, 0xFFFF0000, 64, 32);
    auto drawn = renderTarget();
    ASSERT_EQ(drawn.width, 64u);
    ASSERT_EQ(drawn.height, 32u);
    EXPECT_TRUE(nearColour(drawn.at(8, 16), 0xFFFF0000));
    EXPECT_TRUE(nearColour(drawn.at(56, 16), 0xFF00FF00));

    // Back on the back buffer, which the target's drawing did not touch.
    driver->setRenderTarget(nullptr, nullptr);
    const int32_t backRect[4] = {0, 0, kWidth, kHeight};
    driver->setViewport(backRect);
    clearTo(driver, 0xFF0000FF);
    prepareFlatDrawing(driver, true);
    // The render target is then used as a texture, so its red and green halves must reappear on
    // the back buffer.
    driver->setTexture(0, target);
    drawQuad(driver, 0, 0, 64, 32, 0xFFFFFFFF);
    driver->setTexture(0, nullptr);
    auto pixels = backBuffer();
    ASSERT_EQ(pixels.width, static_cast<unsigned>(kWidth));
    EXPECT_TRUE(nearColour(pixels.at(8, 16), 0xFFFF0000));
    EXPECT_TRUE(nearColour(pixels.at(56, 16), 0xFF00FF00));
    EXPECT_TRUE(nearColour(pixels.at(100, 16), 0xFF0000FF));
    EXPECT_TRUE(nearColour(pixels.at(8, 60), 0xFF0000FF));
    EXPECT_TRUE(driver->present());

    driver->unregisterTexture(target);
    driver->unregisterDepthStencilSurface(depth);
    target->release();
    depth->release();
}

TEST_P(Drawing, TargetWithoutDepthSurfaceKeepsTheDevicesOwnDepthBuffer)
{
    IDriver* driver = start();
    const int32_t size[2] = {32, 32};
    auto* target = new RenderTarget(size);
    ASSERT_TRUE(driver->registerTexture(target));
    ASSERT_TRUE(driver->beginScene());
    prepareFlatDrawing(driver, false);
    // Binding and unbinding a target without a depth surface must put the device's own depth
    // buffer back.
    driver->setRenderTarget(target, nullptr);
    driver->setRenderTarget(nullptr, nullptr);
    // Depth testing on the back buffer still works: a far quad behind a
    // near one does not show.
    clearTo(driver, 0xFF000000);
    driver->setRenderState(RenderState::DepthTestEnable, 1);
    driver->setRenderState(RenderState::DepthWriteEnable, 1);
    driver->setRenderState(RenderState::DepthCompare, static_cast<uint32_t>(CompareFunc::LessEqual));
    Vertex nearQuad[4];
    quadVertices(nearQuad, 0, 0, 32, 32, kWidth, kHeight, 0xFFFF0000);
    for (auto& v : nearQuad)
        v.z = 0.2f;
    Vertex farQuad[4];
    quadVertices(farQuad, 0, 0, 32, 32, kWidth, kHeight, 0xFF00FF00);
    for (auto& v : farQuad)
        v.z = 0.8f;
    // The near quad at z 0.2 is drawn first, so the far one at 0.8 fails the LessEqual test and
    // the pixel stays red.
    driver->drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, nearQuad, sizeof(Vertex));
    driver->drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, farQuad, sizeof(Vertex));
    EXPECT_TRUE(nearColour(backBuffer().at(16, 16), 0xFFFF0000));
    driver->unregisterTexture(target);
    target->release();
}

TEST_P(Drawing, TargetRoundTripsBalanceEveryReference)
{
    // Live objects are counted at three points: before the device, with the device, and with the
    // resources, and each count must come back.
    const unsigned before = platform::d3dgl::testing::liveObjectCount();
    IDriver* driver = start();
    const unsigned withDevice = platform::d3dgl::testing::liveObjectCount();
    const int32_t size[2] = {32, 32};
    RenderTarget& target = own(new RenderTarget(size));
    DepthStencilSurface& depth = own(new DepthStencilSurface(size));
    ASSERT_TRUE(driver->registerTexture(&target));
    ASSERT_TRUE(driver->registerDepthStencilSurface(&depth));
    const unsigned withResources = platform::d3dgl::testing::liveObjectCount();
    // Repeated and mixed binds, including unbinding twice, must neither leak nor over-release
    // references.
    for (int i = 0; i < 3; ++i) {
        driver->setRenderTarget(&target, &depth);
        driver->setRenderTarget(&target, nullptr);
        driver->setRenderTarget(&target, &depth);
        driver->setRenderTarget(nullptr, nullptr);
        driver->setRenderTarget(nullptr, nullptr);
    }
    EXPECT_EQ(platform::d3dgl::testing::liveObjectCount(), withResources);
    driver->unregisterTexture(&target);
    driver->unregisterDepthStencilSurface(&depth);
    EXPECT_EQ(platform::d3dgl::testing::liveObjectCount(), withDevice);
    destroyDriver();
    EXPECT_EQ(platform::d3dgl::testing::liveObjectCount(), before);
}

// The test names end in Ex for the 9Ex driver and Plain for the plain one.
INSTANTIATE_TEST_SUITE_P(BothDrivers, Drawing, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ex" : "Plain"; });

} // namespace

} // namespace velmara::video::test
