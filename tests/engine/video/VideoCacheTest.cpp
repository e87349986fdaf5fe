// The video module's state caches and pass-throughs, on a recording driver.
#include "VideoModuleFixture.h"

#include "engine/video/DepthStencilSurface.h"
#include "engine/video/RenderTarget.h"

#include <cstring>

namespace velmara::test {
namespace {

using namespace video;

// Tests rely on the fixture starting each test with the default states applied, no calls recorded
// and an 800 x 600 target and viewport.
class VideoCacheTest : public VideoModuleTest {};

// Differs from the 800 x 600 back buffer, so currentTargetSize shows which one is bound.
constexpr int32_t kTargetSize[2] = {256, 128};

Matrix4 translation(float x, float y)
{
    Matrix4 m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}};
    return m;
}

TEST_F(VideoCacheTest, RenderStateReachesTheDriverOnlyWhenItChanges)
{
    // Alpha blending is on after the defaults.
    setRenderState(RenderState::AlphaBlendEnable, 1);
    EXPECT_EQ(driver->count(Op::SetRenderState), 0u);
    // 0 differs from the cached 1 and reaches the driver; the repeat matches the cache and is
    // dropped.
    setRenderState(RenderState::AlphaBlendEnable, 0);
    setRenderState(RenderState::AlphaBlendEnable, 0);
    ASSERT_EQ(driver->count(Op::SetRenderState), 1u);
    // The recorder prints the state and value as plain numbers.
    EXPECT_EQ(driver->calls()[0].text(), "setRenderState(10, 0)");
    EXPECT_EQ(getRenderState(RenderState::AlphaBlendEnable), 0u);
}

TEST_F(VideoCacheTest, RenderStateTableEndsAndPastTheEnd)
{
    // The first and last entries of the table both reach the driver; index kRenderStateCount is
    // past the end, makes no call and reads back as 0.
    setRenderState(RenderState::DepthTestEnable, 7);
    setRenderState(RenderState::AntialiasedLines, 1);
    setRenderState(static_cast<RenderState>(kRenderStateCount), 5);
    ASSERT_EQ(driver->count(Op::SetRenderState), 2u);
    EXPECT_EQ(driver->calls()[0].text(), "setRenderState(0, 7)");
    EXPECT_EQ(driver->calls()[1].text(), "setRenderState(23, 1)");
    EXPECT_EQ(getRenderState(static_cast<RenderState>(kRenderStateCount)), 0u);
    // The last slot holds the value given for AntialiasedLines, so that state occupies the table's
    // final entry.
    EXPECT_EQ(g_renderStates[kRenderStateCount - 1], 1u);
}

// A driver that reads the cache while it is called, as the OpenGL driver
// does with the blend pair.
class CacheReadingDriver : public RecordingDriver {
public:
    // Reads the cache from inside the driver call, which shows whether the module stored the new
    // value before calling.
    void setRenderState(RenderState state, uint32_t value) override
    {
        seen = getRenderState(state);
        RecordingDriver::setRenderState(state, value);
    }
    uint32_t seen = 0xDEAD;
};

TEST_F(VideoCacheTest, CacheIsWrittenBeforeTheDriverIsCalled)
{
    auto* reading = new CacheReadingDriver();
    // The reading driver takes over g_driver in place of the fixture's driver.
    delete g_driver;
    g_driver = reading;
    setRenderState(RenderState::SourceBlend, static_cast<uint32_t>(BlendFactor::SourceAlpha));
    EXPECT_EQ(reading->seen, static_cast<uint32_t>(BlendFactor::SourceAlpha));
}

TEST_F(VideoCacheTest, StageStatesAreCachedPerStageAndBoundedAtFourStages)
{
    // Stage 1's colour operation is 0 (disable) after the defaults.
    setTextureStageState(1, TextureStageState::ColourOperation, 0);
    // The first call above matched the default and was dropped; this one changes it and reaches
    // the driver.
    setTextureStageState(1, TextureStageState::ColourOperation, 3);
    // Each stage has its own cache, so the same value on stage 2 is another call.
    setTextureStageState(2, TextureStageState::ColourOperation, 3);
    setTextureStageState(3, TextureStageState::ConstantColour, 0x12345678);
    setTextureStageState(3, TextureStageState::ConstantColour, 0x12345678);
    // Stage 4 and a state index past the table are both dropped without a driver call, leaving
    // three calls.
    setTextureStageState(4, TextureStageState::ColourOperation, 3);
    setTextureStageState(0, static_cast<TextureStageState>(kTextureStageStateCount), 3);
    ASSERT_EQ(driver->count(Op::SetTextureStageState), 3u);
    EXPECT_EQ(driver->calls()[0].text(), "setTextureStageState(1, 0, 3)");
    EXPECT_EQ(driver->calls()[1].text(), "setTextureStageState(2, 0, 3)");
    // The recorder prints the constant colour in decimal.
    EXPECT_EQ(driver->calls()[2].text(), "setTextureStageState(3, 17, 305419896)");
}

TEST_F(VideoCacheTest, SamplerStatesAreCachedPerSamplerAndBoundedAtFourSamplers)
{
    setSamplerState(0, SamplerState::MagnificationFilter, 1);  // the default
    // The first call matched the default 1 and was dropped; 2 is a change.
    setSamplerState(0, SamplerState::MagnificationFilter, 2);
    setSamplerState(3, SamplerState::MaxMipLevel, 4);
    setSamplerState(3, SamplerState::MaxMipLevel, 4);
    // Sampler 4 and a state past the table are ignored, leaving two calls.
    setSamplerState(4, SamplerState::AddressU, 2);
    setSamplerState(1, static_cast<SamplerState>(kSamplerStateCount), 2);
    ASSERT_EQ(driver->count(Op::SetSamplerState), 2u);
    EXPECT_EQ(driver->calls()[0].text(), "setSamplerState(0, 3, 2)");
    EXPECT_EQ(driver->calls()[1].text(), "setSamplerState(3, 7, 4)");
    // The cache is two-dimensional, sampler then state, and MaxMipLevel occupies the last state
    // slot.
    EXPECT_EQ(g_samplerStates[3][kSamplerStateCount - 1], 4u);
}

TEST_F(VideoCacheTest, SameCleanTextureIsBoundOnceDirtyTextureEveryTime)
{
    auto* texture = new RenderTarget(kTargetSize);
    // A clean texture already bound to a stage is not bound again.
    texture->setDirty(false);
    setTexture(1, texture);
    setTexture(1, texture);
    EXPECT_EQ(driver->count(Op::SetTexture), 1u);

    // A dirty texture reaches the driver on every bind, taking the count from 1 to 3.
    texture->setDirty(true);
    setTexture(1, texture);
    setTexture(1, texture);
    EXPECT_EQ(driver->count(Op::SetTexture), 3u);

    // Null is bound after the defaults, so unbinding again is skipped.
    setTexture(2, nullptr);
    EXPECT_EQ(driver->count(Op::SetTexture), 3u);
    // Unbinding stage 1, which holds the texture, is a change and reaches the driver.
    setTexture(1, nullptr);
    EXPECT_EQ(driver->count(Op::SetTexture), 4u);
    EXPECT_EQ(g_boundTextures[1], nullptr);

    // Stage index kTextureStageCount is past the table and is ignored.
    setTexture(kTextureStageCount, texture);
    EXPECT_EQ(driver->count(Op::SetTexture), 4u);
    texture->release();
}

TEST_F(VideoCacheTest, AnUnregisteredOrDeletedTextureIsNoLongerTakenAsBound)
{
    // Unregistered: binding it again reaches the driver, which has
    // dropped its copy.
    auto* texture = new RenderTarget(kTargetSize);
    texture->setDirty(false);
    setTexture(0, texture);
    setTexture(3, texture);
    // Unregistering clears every stage that held the texture, here stages 0 and 3.
    unregisterTexture(texture);
    EXPECT_EQ(g_boundTextures[0], nullptr);
    EXPECT_EQ(g_boundTextures[3], nullptr);
    driver->clearCalls();
    setTexture(0, texture);
    EXPECT_EQ(driver->count(Op::SetTexture), 1u);

    // Deleted while bound: a texture made later at the same address would
    // otherwise be taken as bound and never reach the driver.
    auto* other = new RenderTarget(kTargetSize);
    other->setDirty(false);
    setTexture(1, other);
    texture->release();
    other->release();
    // Releasing both textures cleared every slot they occupied.
    for (Texture* bound : g_boundTextures)
        EXPECT_EQ(bound, nullptr);
}

TEST_F(VideoCacheTest, BindingATargetUnbindsItFromTheStagesThatSampleIt)
{
    auto* target = new RenderTarget(kTargetSize);
    auto* other = new RenderTarget(kTargetSize);
    target->setDirty(false);
    other->setDirty(false);
    const int32_t depthSize[2] = {256, 128};
    auto* depth = new DepthStencilSurface(depthSize);
    setTexture(0, target);
    setTexture(1, other);
    setTexture(2, target);
    driver->clearCalls();

    // Before the target is set, each stage sampling it is unbound in stage order, 0 then 2, each
    // recorded as stage and null; stage 1 holds another texture and is left bound.
    setRenderTarget(target, depth);
    const auto& calls = driver->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, Op::SetTexture);
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{0, 0}));
    EXPECT_EQ(calls[1].args, (std::vector<uint64_t>{2, 0}));
    EXPECT_EQ(calls[2].op, Op::SetRenderTarget);
    EXPECT_EQ(calls[2].args[0], reinterpret_cast<uintptr_t>(target));
    EXPECT_EQ(calls[2].args[1], reinterpret_cast<uintptr_t>(depth));
    EXPECT_EQ(g_boundTextures[0], nullptr);
    EXPECT_EQ(g_boundTextures[1], other);
    EXPECT_EQ(g_boundTextures[2], nullptr);
    EXPECT_EQ(g_renderTarget, target);
    EXPECT_EQ(g_depthStencil, depth);

    // The same target again still reaches the driver.
    setRenderTarget(target, depth);
    EXPECT_EQ(driver->count(Op::SetRenderTarget), 2u);
    // Unsetting the target is also passed on; no stage held anything to unbind, so SetTexture
    // stays at 2.
    setRenderTarget(nullptr, nullptr);
    EXPECT_EQ(driver->count(Op::SetRenderTarget), 3u);
    EXPECT_EQ(driver->count(Op::SetTexture), 2u);
    target->release();
    other->release();
    depth->release();
}

TEST_F(VideoCacheTest, CurrentTargetSizeFollowsTheBoundTarget)
{
    // With no target bound the size is the back buffer's; a bound target's own size replaces it
    // until it is unset.
    const int32_t* size = currentTargetSize();
    EXPECT_EQ(size[0], 800);
    EXPECT_EQ(size[1], 600);
    auto* target = new RenderTarget(kTargetSize);
    setRenderTarget(target, nullptr);
    size = currentTargetSize();
    EXPECT_EQ(size[0], 256);
    EXPECT_EQ(size[1], 128);
    setRenderTarget(nullptr, nullptr);
    size = currentTargetSize();
    EXPECT_EQ(size[0], 800);
    EXPECT_EQ(size[1], 600);
    target->release();
}

TEST_F(VideoCacheTest, ViewportIsComparedAsFourIntegers)
{
    const int32_t same[4] = {0, 0, 800, 600};
    EXPECT_EQ(std::memcmp(getViewport(), same, sizeof same), 0);
    // Equal to the cached rectangle, so no call.
    setViewport(same);
    EXPECT_EQ(driver->count(Op::SetViewport), 0u);
    // Changing any one of the four values and then restoring it makes two calls each, 8 in all;
    // call 6 is the change of the fourth value, recorded widened to 64 bits.
    for (int i = 0; i < 4; ++i) {
        int32_t changed[4] = {0, 0, 800, 600};
        changed[i] = -1;
        setViewport(changed);
        setViewport(same);
    }
    const auto calls = driver->callsOf(Op::SetViewport);
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[6].data, (std::vector<uint64_t>{0, 0, 800, static_cast<uint64_t>(-1)}));
    // The driver is given the module's own rectangle, not the caller's.
    EXPECT_EQ(calls[7].pointer, static_cast<const void*>(g_viewport));
    // A null rectangle is ignored.
    setViewport(nullptr);
    EXPECT_EQ(driver->count(Op::SetViewport), 8u);
}

TEST_F(VideoCacheTest, ResetTransformRightAfterTheDefaultsMakesNoCall)
{
    // The defaults leave every transform at identity, so resets make no call.
    for (uint32_t kind = 0; kind < kTransformTypeCount; ++kind)
        resetTransform(static_cast<TransformType>(kind));
    EXPECT_EQ(driver->totalCount(), 0u);
}

TEST_F(VideoCacheTest, SetTransformAlwaysReachesTheDriverWithTheCallersMatrix)
{
    const Matrix4 m = translation(3, 4);
    setTransform(TransformType::View, m);
    // Transforms are not compared, so the repeat also reaches the driver; unlike the viewport, the
    // driver gets the caller's own matrix.
    setTransform(TransformType::View, m);
    const auto calls = driver->callsOf(Op::SetTransform);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].pointer, static_cast<const void*>(&m));
    EXPECT_EQ(calls[1].floats[12], 3.0f);
    EXPECT_EQ(std::memcmp(getTransform(TransformType::View), &m, sizeof m), 0);
    // Slot 1 is View, matching the 1 printed by resetTransform below.
    EXPECT_EQ(g_transformIsIdentity[1], 0);

    resetTransform(TransformType::View);
    // The first reset clears the flag's 0 and calls the driver; the second finds identity already
    // set and is dropped.
    resetTransform(TransformType::View);
    ASSERT_EQ(driver->count(Op::ResetTransform), 1u);
    EXPECT_EQ(driver->callsOf(Op::ResetTransform)[0].text(), "resetTransform(1)");
    EXPECT_EQ(getTransform(TransformType::View)->m[12], 0.0f);
    EXPECT_EQ(getTransform(TransformType::View)->m[15], 1.0f);
    EXPECT_EQ(g_transformIsIdentity[1], 1);
}

TEST_F(VideoCacheTest, TransformKindsAtAndPastTheTableEnd)
{
    // Texture3 is the last kind and both calls reach the driver; the kind past the table makes no
    // call and has no matrix.
    setTransform(TransformType::Texture3, translation(1, 1));
    resetTransform(TransformType::Texture3);
    const auto past = static_cast<TransformType>(kTransformTypeCount);
    setTransform(past, translation(1, 1));
    resetTransform(past);
    EXPECT_EQ(getTransform(past), nullptr);
    ASSERT_EQ(driver->totalCount(), 2u);
    EXPECT_EQ(driver->calls()[1].text(), "resetTransform(6)");
}

TEST_F(VideoCacheTest, BackBufferSizeChangesOnlyWithSizeOrWindowedByte)
{
    const int32_t current[2] = {800, 600};
    // Same size and windowed byte as now, so no call.
    setBackBufferSize(current, 1);
    EXPECT_EQ(driver->totalCount(), 0u);

    // Only the windowed byte changes: one back-buffer call and no viewport call, since the size is
    // unchanged.
    setBackBufferSize(current, 0);
    ASSERT_EQ(driver->totalCount(), 1u);  // the viewport is the same
    EXPECT_EQ(driver->calls()[0].data, (std::vector<uint64_t>{800, 600}));
    EXPECT_EQ(g_driverConfig.windowed, 0);

    const int32_t larger[2] = {1024, 768};
    // A new size sets the back buffer and then a viewport covering all of it, and
    // currentTargetSize follows.
    setBackBufferSize(larger, 0);
    ASSERT_EQ(driver->totalCount(), 3u);
    EXPECT_EQ(driver->calls()[1].op, Op::SetBackBufferSize);
    EXPECT_EQ(driver->calls()[2].op, Op::SetViewport);
    EXPECT_EQ(driver->calls()[2].data, (std::vector<uint64_t>{0, 0, 1024, 768}));
    EXPECT_EQ(currentTargetSize()[0], 1024);
    EXPECT_EQ(currentTargetSize()[1], 768);
}

TEST_F(VideoCacheTest, DrawCallsWithNoPrimitivesMakeNoDriverCall)
{
    // Zero primitives make no call, whatever the vertex count.
    drawTriangles(0);
    drawIndexedTriangles(0, 4);
    EXPECT_EQ(driver->totalCount(), 0u);
    drawTriangles(5);
    drawIndexedTriangles(2, 4);
    ASSERT_EQ(driver->totalCount(), 2u);
    // Both draws pass the same primitive type value and start at 0; the indexed call carries 4
    // vertices and 2 primitives.
    EXPECT_EQ(driver->calls()[0].text(), "drawPrimitive(3, 0, 5)");
    EXPECT_EQ(driver->calls()[1].text(), "drawIndexedPrimitive(3, 0, 4, 0, 2)");
}

TEST_F(VideoCacheTest, PassThroughsHandOverTheirArguments)
{
    const uint32_t colour = 0xFF102030;
    // The two clear flags arrive combined as 3, with a stencil of 0 added.
    clear(kClearColour | kClearDepth, &colour, 1.0f);
    // Disabling a light becomes setLight with 0.
    disableLight(3);
    const char vertices[48] = {};
    // The vertex pointer is handed over unchanged, with the stride 24 as the fifth argument.
    drawPrimitiveUP(0x25, PrimitiveType::TriangleStrip, 2, vertices, 24);
    // Error text, readiness and beginScene return whatever the driver gives.
    driver->errorText = "Sorry, Can't create Direct3D9.";
    EXPECT_STREQ(getErrorText(), "Sorry, Can't create Direct3D9.");
    driver->readyResult = false;
    EXPECT_FALSE(isReady());
    driver->beginSceneResult = false;
    EXPECT_FALSE(beginScene());
    EXPECT_TRUE(present());

    const auto& calls = driver->calls();
    EXPECT_EQ(calls[0].op, Op::Clear);
    EXPECT_EQ(calls[0].args[0], 3u);
    EXPECT_EQ(calls[0].args[2], 0u);  // stencil
    EXPECT_EQ(calls[0].data, (std::vector<uint64_t>{colour}));
    EXPECT_EQ(calls[0].floats, (std::vector<float>{1.0f}));
    EXPECT_EQ(calls[1].text(), "setLight(3, 0)");
    EXPECT_EQ(calls[2].op, Op::DrawPrimitiveUP);
    EXPECT_EQ(calls[2].pointer, static_cast<const void*>(vertices));
    EXPECT_EQ(calls[2].args[4], 24u);
}

TEST_F(VideoCacheTest, WithoutADriverNothingIsCalledAndTheCacheStillTracks)
{
    // Releasing the resources leaves the module with no driver, so every call below must return
    // false or null or do nothing.
    releaseResources();
    EXPECT_FALSE(isReady());
    EXPECT_EQ(getErrorText(), nullptr);
    EXPECT_FALSE(beginScene());
    EXPECT_FALSE(registerTexture(nullptr));
    setRenderState(RenderState::FogEnable, 1);
    EXPECT_EQ(getRenderState(RenderState::FogEnable), 1u);
    const int32_t rect[4] = {1, 2, 3, 4};
    setViewport(rect);
    setTransform(TransformType::World, translation(1, 2));
    resetTransform(TransformType::World);
    setRenderTarget(nullptr, nullptr);
    clear(kClearColour, nullptr, 0.0f);
    drawTriangles(1);
    saveResources();
    restoreResources();
    applyDefaultStates();
    // The viewport cache still holds the rectangle set with no driver present.
    EXPECT_EQ(getViewport()[3], 4);
}

TEST_F(VideoCacheTest, FormatSubstitutesReadTheCapabilityTable)
{
    mapEveryFormatToItself(g_deviceCaps);
    // As the results show, a format counts as supported only when it maps to itself.
    g_deviceCaps.formatSubstitutes[static_cast<uint32_t>(Format::A4R4G4B4)] = Format::A8R8G8B8;
    EXPECT_EQ(getFormatSubstitute(Format::A4R4G4B4), Format::A8R8G8B8);
    EXPECT_FALSE(isFormatSupported(Format::A4R4G4B4));
    EXPECT_TRUE(isFormatSupported(Format::D16));
    EXPECT_EQ(getFormatSubstitute(Format::D16), Format::D16);
    // No format, and values past the table, are not looked up.
    EXPECT_EQ(getFormatSubstitute(Format::NoFormat), Format::NoFormat);
    EXPECT_FALSE(isFormatSupported(Format::NoFormat));
    EXPECT_EQ(getFormatSubstitute(static_cast<Format>(1000)), static_cast<Format>(1000));
}

TEST(VideoConfig, DefaultConfigLeavesTheRefreshRate)
{
    windowsystem::MainWindow window;
    // In order: colour bits, depth bits, stencil, vsync, windowed, refresh rate and window, as the
    // checks below read them.
    DriverConfig config = {16, 16, 1, 0, 1, 75, &window};
    // Every field is overwritten except the refresh rate, which stays 75.
    setDefaultConfig(config);
    EXPECT_EQ(config.colourBits, 32u);
    EXPECT_EQ(config.depthBits, 32u);
    EXPECT_EQ(config.stencil, 0);
    EXPECT_EQ(config.vsync, 1);
    EXPECT_EQ(config.windowed, 0);
    EXPECT_EQ(config.refreshRate, 75u);
    EXPECT_EQ(config.window, nullptr);
    EXPECT_EQ(getDriverConfig(), &g_driverConfig);
}

} // namespace
} // namespace velmara::test
