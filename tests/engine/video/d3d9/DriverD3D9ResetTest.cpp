// A lost or resized Direct3D 9 device brought back with every registered
// resource and cached state, through the video module.
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D9Base.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "platform/system/Library.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

#include <cstring>

namespace velmara::video::test {

namespace testing = platform::d3dgl::testing;

namespace {

// A scene of every kind of resource: a textured quad from a vertex and an
// index buffer drawn additively into a render target with a depth
// surface, and the target drawn onto the back buffer.
class DeviceReset : public D3D9WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // For the plain variant, Direct3DCreate9Ex is hidden before createDriver, so the 9Ex driver
    // cannot be made. The test then requires a DriverD3D9Base that is ready.
    void SetUp() override
    {
        D3D9WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::registerDirect3D9Library();
        if (!GetParam()) {
            ASSERT_TRUE(platform::hideEntryPoint("d3d9.dll", "Direct3DCreate9Ex"));
        }
        DriverConfig c = config();
        ASSERT_TRUE(createDriver(c));
        m_d3d9 = dynamic_cast<DriverD3D9Base*>(g_driver);
        ASSERT_NE(m_d3d9, nullptr);
        ASSERT_TRUE(m_d3d9->isReady());
        makeScene();
    }

    void TearDown() override
    {
        // Each object is released once by the fixture, and objects left null by an early failure
        // are skipped.
        for (Unknown* object : std::initializer_list<Unknown*>{m_texture, m_target, m_depth, m_vertices, m_indices}) {
            if (object)
                object->release();
        }
        if (m_windowSystem)
            releaseResources();
        D3D9WindowTest::TearDown();
    }

    void makeScene()
    {
        m_texture = new PatternTexture(16, 16, 1, quarters);
        const int32_t size[2] = {64, 64};
        m_target = new RenderTarget(size);
        m_depth = new DepthStencilSurface(size);
        m_vertices = new VertexBuffer(4, true);
        // The quad's vertex colour is 0x808080, so texels arrive at half strength.
        quadVertices(m_vertices->lock(0, 4), 0, 0, 64, 64, 64, 64, 0xFF808080);
        m_vertices->unlock();
        m_indices = new IndexBuffer(6);
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        // The six indices 0, 1, 2, 2, 1, 3 form two triangles from the four vertices.
        std::memcpy(m_indices->data(), indices, sizeof indices);
        ASSERT_TRUE(registerTexture(m_texture));
        ASSERT_TRUE(registerTexture(m_target));
        ASSERT_TRUE(registerDepthStencilSurface(m_depth));
        ASSERT_TRUE(registerVertexBuffer(m_vertices));
        ASSERT_TRUE(registerIndexBuffer(m_indices));
        // States that differ from the defaults, kept by the module's cache.
        setRenderState(RenderState::Lighting, 0);
        setRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::NoCulling));
        setRenderState(RenderState::DepthTestEnable, 0);
        setRenderState(RenderState::SourceBlend, static_cast<uint32_t>(BlendFactor::One));
        setRenderState(RenderState::DestinationBlend, static_cast<uint32_t>(BlendFactor::One));
        setSamplerState(0, SamplerState::AddressU, static_cast<uint32_t>(TextureAddress::Clamp));
    }

    // Draws a frame and returns the back buffer before presenting it.
    testing::Pixels drawFrame()
    {
        EXPECT_TRUE(beginScene());
        setRenderTarget(m_target, m_depth);
        const uint32_t dark = 0xFF202020;
        clear(kClearColour | kClearDepth, &dark, 1.0f);
        setTexture(0, m_texture);
        setVertexBuffer(m_vertices);
        setIndexBuffer(m_indices);
        // Two triangles over four vertices come from the registered buffers, drawn into the target
        // with its depth surface.
        drawIndexedTriangles(2, 4);
        setVertexBuffer(nullptr);
        setIndexBuffer(nullptr);
        setTexture(0, nullptr);
        setRenderTarget(nullptr, nullptr);
        const uint32_t black = 0xFF000000;
        clear(kClearColour, &black, 1.0f);
        setTexture(0, m_target);
        Vertex quad[4];
        // The target is copied onto the back buffer's top-left 64 by 64 pixels, sized from
        // g_backBufferSize so that it still fits after a resize.
        quadVertices(quad, 0, 0, 64, 64, g_backBufferSize[0], g_backBufferSize[1], 0xFFFFFFFF);
        drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
        setTexture(0, nullptr);
        // The pixels are read before present, while the frame is still in the back buffer.
        testing::Pixels pixels = backBuffer();
        EXPECT_TRUE(present());
        return pixels;
    }

    // The quarters at half strength added to the dark grey, over black.
    void expectScene(const testing::Pixels& pixels)
    {
        ASSERT_FALSE(pixels.argb.empty());
        // With One and One blending, red 0xFF at half strength is 0x80, and adding the 0x20 grey
        // gives 0xA0. Channels without ink stay at 0x20.
        EXPECT_TRUE(nearColour(pixels.at(16, 16), 0xFFA02020));
        EXPECT_TRUE(nearColour(pixels.at(48, 16), 0xFF20A020));
        EXPECT_TRUE(nearColour(pixels.at(16, 48), 0xFF2020A0));
        EXPECT_TRUE(nearColour(pixels.at(48, 48), 0xFFA0A0A0));
        EXPECT_TRUE(nearColour(pixels.at(90, 70), 0xFF000000));
    }

    DriverD3D9Base* m_d3d9 = nullptr;
    PatternTexture* m_texture = nullptr;
    RenderTarget* m_target = nullptr;
    DepthStencilSurface* m_depth = nullptr;
    VertexBuffer* m_vertices = nullptr;
    IndexBuffer* m_indices = nullptr;
};

TEST_P(DeviceReset, LossThenResetRestoresEveryResourceAndState)
{
    const testing::Pixels before = drawFrame();
    expectScene(before);
    const uint32_t reloads = m_texture->reloads;

    // After the loss, the next drawFrame must restore the device itself. The frame must match the
    // first one pixel for pixel, and the pattern must be reloaded exactly once.
    testing::loseDevice(1);
    EXPECT_TRUE(present());  // a lost device is still reported as shown
    EXPECT_TRUE(m_d3d9->isDeviceLost());
    const testing::Pixels after = drawFrame();
    EXPECT_FALSE(m_d3d9->isDeviceLost());
    EXPECT_FALSE(hasSavedResources());
    expectScene(after);
    EXPECT_EQ(after.argb, before.argb);
    EXPECT_EQ(m_texture->reloads, reloads + 1);
    EXPECT_TRUE(isTextureRegistered(m_texture));
    EXPECT_TRUE(isTextureRegistered(m_target));
    EXPECT_TRUE(isDepthStencilSurfaceRegistered(m_depth));
    EXPECT_TRUE(isVertexBufferRegistered(m_vertices));
    EXPECT_TRUE(isIndexBufferRegistered(m_indices));
    EXPECT_EQ(getRenderState(RenderState::SourceBlend), static_cast<uint32_t>(BlendFactor::One));
    // The saved references were all given back.
    EXPECT_EQ(m_texture->count(), 2u);
    EXPECT_EQ(m_vertices->count(), 2u);
}

TEST_P(DeviceReset, ResourceRegisteredWhileTheDeviceStaysLostIsRestored)
{
    expectScene(drawFrame());
    // Losses, resets and device creation all keep failing, so the device stays lost and the
    // resources stay saved.
    testing::loseDevice(1, 1000);
    testing::failResets(1000);
    testing::failEveryCreateDevice();
    EXPECT_TRUE(present());
    EXPECT_FALSE(beginScene());
    EXPECT_TRUE(m_d3d9->isDeviceLost());
    EXPECT_TRUE(hasSavedResources());

    // Registered while lost; a second failed attempt releases it again.
    auto* late = new PatternTexture(16, 16, 1, quarters);
    late->fill(0xFF00FFFF);
    // Registration succeeds while lost, but the next failed beginScene releases the texture again,
    // leaving its handle at -1.
    EXPECT_TRUE(registerTexture(late));
    EXPECT_FALSE(beginScene());
    EXPECT_EQ(late->handle(), -1);

    // Clearing the injected failures lets drawFrame restore everything, the late texture included.
    // It is uploaded and holds a second reference.
    testing::reset();
    const testing::Pixels restored = drawFrame();
    expectScene(restored);
    EXPECT_TRUE(isTextureRegistered(late));
    EXPECT_FALSE(late->isDirty());
    EXPECT_EQ(late->count(), 2u);

    // And it draws.
    ASSERT_TRUE(beginScene());
    const uint32_t black = 0xFF000000;
    clear(kClearColour, &black, 1.0f);
    // Blending is switched off so the cyan texels show as they are, then switched back on for the
    // rest of the fixture.
    setRenderState(RenderState::AlphaBlendEnable, 0);
    setTexture(0, late);
    Vertex quad[4];
    quadVertices(quad, 0, 0, 32, 32, kWidth, kHeight, 0xFFFFFFFF);
    drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
    setTexture(0, nullptr);
    setRenderState(RenderState::AlphaBlendEnable, 1);
    EXPECT_TRUE(nearColour(backBuffer().at(16, 16), 0xFF00FFFF));
    EXPECT_TRUE(present());
    unregisterTexture(late);
    late->release();
}

TEST_P(DeviceReset, ResizeResetsTheDeviceAtTheNewSize)
{
    expectScene(drawFrame());
    const int32_t size[2] = {100, 80};
    // A resize resets the device at once without going through a loss, and the next frame is read
    // at 100 by 80.
    setBackBufferSize(size, 0);
    EXPECT_FALSE(m_d3d9->isDeviceLost());
    EXPECT_EQ(m_d3d9->presentParameters().BackBufferWidth, 100u);
    const testing::Pixels resized = drawFrame();
    EXPECT_EQ(resized.width, 100u);
    EXPECT_EQ(resized.height, 80u);
    expectScene(resized);
}

TEST_P(DeviceReset, ResetWhileATargetIsBoundLetsGoOfTheBackBuffer)
{
    // The target is still bound when the resize resets the device, yet the next frame comes back
    // at the new 120 by 90 size.
    setRenderTarget(m_target, m_depth);
    const int32_t size[2] = {120, 90};
    setBackBufferSize(size, 0);
    EXPECT_FALSE(m_d3d9->isDeviceLost());
    const testing::Pixels pixels = drawFrame();
    EXPECT_EQ(pixels.width, 120u);
    expectScene(pixels);
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, DeviceReset, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ex" : "Plain"; });

class ExtendedPresent : public D3D9WindowTest {};

TEST_F(ExtendedPresent, OccludedIsNoLossAndAModeChangeResetsAtOnce)
{
    DriverConfig c = config();
    ASSERT_TRUE(createDriver(c));
    auto* driver = dynamic_cast<DriverD3D9Base*>(g_driver);
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(beginScene());
    // An occluded present is neither a loss nor a cause of a reset at the next beginScene.
    testing::setPresentResult(platform::S_PRESENT_OCCLUDED, 1);
    EXPECT_TRUE(present());
    EXPECT_FALSE(driver->isDeviceLost());
    const unsigned resets = testing::resetCount();
    ASSERT_TRUE(beginScene());
    EXPECT_EQ(testing::resetCount(), resets);

    // A mode change resets the device inside present itself, and the reset count rises by one.
    testing::setPresentResult(platform::S_PRESENT_MODE_CHANGED, 1);
    EXPECT_TRUE(present());
    EXPECT_EQ(testing::resetCount(), resets + 1);
    EXPECT_FALSE(driver->isDeviceLost());

    // A mode change whose reset fails leaves the device to be restored.
    testing::setPresentResult(platform::S_PRESENT_MODE_CHANGED, 1);
    // When that reset fails the device is left lost, and the next beginScene restores it.
    testing::failResets(1);
    ASSERT_TRUE(beginScene());
    EXPECT_TRUE(present());
    EXPECT_TRUE(driver->isDeviceLost());
    EXPECT_TRUE(beginScene());
    EXPECT_FALSE(driver->isDeviceLost());
    EXPECT_TRUE(present());
}

} // namespace

} // namespace velmara::video::test
