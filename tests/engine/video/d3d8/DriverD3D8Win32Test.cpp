/*
 * Runs the Direct3D 8 driver over the platform::d3dgl test layer in a real window, and skips every
 * test when there is no display. The choose helper hides d3d9.dll and makes OpenGL pixel-format
 * selection fail, so the chooser falls through to this driver. drawScene then draws two passes: a
 * texture of quadrants into a render target, and that target onto the back buffer. The back buffer
 * is read back and compared pixel by pixel with the scene's expected picture. Other tests drive
 * lost devices and resets, creation failures with their error texts, the fixed-size object tables
 * and display-mode queries, and TearDown checks that the test layer has no live objects left.
 */
#include "Scene.h"

#include "engine/app/Libraries.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D8Win32.h"
#include "engine/video/DriverFactories.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Texture.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "platform/d3d8/Testing8.h"
#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"
#include "platform/wgl/Testing.h"
#include "tests/support/GlWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace velmara;
using namespace velmara::video;
namespace dt = platform::d3dgl::testing;

namespace {

// A texture of the scene's quadrants; a second level holds one texel of
// each quadrant, so both levels show the same picture.
class QuadrantTexture : public Texture {
public:
    // Sets a 4 x 4 A8R8G8B8 image with the requested level count. updateTexelSize is called here
    // because the info is written directly rather than loaded.
    explicit QuadrantTexture(uint32_t levels)
    {
        m_info = ImageInfo{4, 4, levels, Format::A8R8G8B8};
        updateTexelSize();
    }
    const char* getName() override { return "quadrants"; }
    // Counts its calls so tests can see how often the driver refilled the texture; the count rises
    // even when no levels are given. Each locked level gets 4 >> level texels per side, taking
    // every (1 << level)th texel of the scene's pixels. For example, level 1 is 2 x 2 and reads
    // texels (0,0), (2,0), (0,2) and (2,2), one per quadrant. Rows advance by the level's pitch
    // rather than by its width.
    void reload(LockedLevels* levels) override
    {
        ++reloads;
        const std::vector<uint32_t> pixels = scene::texturePixels();
        for (uint32_t i = 0; levels != nullptr && i < levels->count; ++i) {
            const LockedLevels::Entry& e = levels->entries[i];
            const int size = 4 >> e.level;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const uint32_t texel = pixels[static_cast<size_t>(y << e.level) * 4 + (x << e.level)];
                    std::memcpy(e.bits + static_cast<size_t>(y) * e.pitch + static_cast<size_t>(x) * 4, &texel, 4);
                }
        }
    }
    int reloads = 0;
};

Matrix4 identityMatrix()
{
    Matrix4 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Maps pixel coordinates of a square target of the given size to clip space. With size 32, x = 0
// gives -1 and x = 32 gives 1, while y = 0 gives 1 and y = 32 gives -1, so y runs downwards as in
// pixel space.
Matrix4 pixelProjection(float size)
{
    Matrix4 m{};
    m.at(0, 0) = 2.0f / size;
    m.at(1, 1) = -2.0f / size;
    m.at(2, 2) = 1.0f;
    m.at(3, 0) = -1.0f;
    m.at(3, 1) = 1.0f;
    m.at(3, 3) = 1.0f;
    return m;
}

// Draws a white textured quad as a two-triangle strip from user memory. Corners are shifted by
// half a pixel so texel centres line up with pixel centres under Direct3D's rasterisation. V's
// three floats, colour and two floats make the 24-byte engine vertex that format 0x25 describes.
void drawQuad(float left, float top, float right, float bottom)
{
    struct V {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const V v[4] = {{left - 0.5f, top - 0.5f, 0, 0xFFFFFFFF, 0, 0},
                    {right - 0.5f, top - 0.5f, 0, 0xFFFFFFFF, 1, 0},
                    {left - 0.5f, bottom - 0.5f, 0, 0xFFFFFFFF, 0, 1},
                    {right - 0.5f, bottom - 0.5f, 0, 0xFFFFFFFF, 1, 1}};
    drawPrimitiveUP(0x25, PrimitiveType::TriangleStrip, 2, v, sizeof(V));
}

class D3D8Driver : public ::testing::Test {
protected:
    // Resets the test layer, hidden libraries and the dynamic-texture mode first, so state left by
    // an earlier test does not leak into this one.
    void SetUp() override
    {
        if (!test::hasDisplay())
            GTEST_SKIP() << "no display";
        dt::reset();
        platform::restoreHiddenLibraries();
        platform::d3d8::testing::setDynamicTextures(true);
        // Registered before any test hides it.
        ASSERT_TRUE(platform::registerDirect3D8Library());
        app::readOsVersion();
        ASSERT_TRUE(window_.open(scene::kBackBufferSize, scene::kBackBufferSize));
        config_ = window_.config();
    }

    // Textures are unregistered while the driver still exists, and only then are the driver's
    // resources and the libraries freed and the window closed. The final count catches any
    // Direct3D object the test leaked.
    void TearDown() override
    {
        if (!test::hasDisplay())
            return;
        releaseTextures();
        releaseResources();
        app::freeLibraries();
        window_.close();
        platform::restoreHiddenLibraries();
        // Faults and the texture mode go back to what SetUp expects, so the next test starts the
        // same way.
        platform::wgl::testing::clearFaults();
        platform::d3d8::testing::setDynamicTextures(true);
        dt::reset();
        EXPECT_EQ(dt::liveObjectCount(), 0u);
    }

    // Direct3D 9 absent and OpenGL 1.0 failing: the chooser's next driver.
    DriverD3D8Win32* choose()
    {
        platform::hideLibrary("d3d9.dll");
        platform::wgl::testing::setFault(platform::wgl::testing::Fault::ChoosePixelFormat, true);
        EXPECT_TRUE(createDriver(config_));
        // The cast gives null if the chooser settled on another driver, so callers check the
        // result before using it.
        return dynamic_cast<DriverD3D8Win32*>(g_driver);
    }

    void makeTextures(uint32_t levels)
    {
        // Both objects start with the fixture's single reference; releaseTextures drops it.
        texture_ = new QuadrantTexture(levels);
        const int32_t size[2] = {scene::kTargetSize, scene::kTargetSize};
        target_ = new RenderTarget(size);
    }

    void releaseTextures()
    {
        // Unregistering happens only while a driver exists. Stage 0 is unbound first, so the
        // texture being removed is not left bound.
        if (g_driver != nullptr) {
            setTexture(0, nullptr);
            unregisterTexture(texture_);
            unregisterTexture(target_);
        }
        releaseReference(texture_);
        releaseReference(target_);
    }

    // The scene through the engine's video module.
    void drawScene(dt::Pixels& out)
    {
        // Lighting, culling and depth testing are turned off so that only the textured quads
        // decide the pixels. Registration is repeated every frame; for objects already registered
        // it returns true and changes nothing.
        setRenderState(RenderState::Lighting, 0);
        setRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::NoCulling));
        setRenderState(RenderState::DepthTestEnable, 0);
        ASSERT_TRUE(registerTexture(texture_));
        ASSERT_TRUE(registerTexture(target_));
        ASSERT_TRUE(beginScene());
        setTransform(TransformType::World, identityMatrix());
        setTransform(TransformType::View, identityMatrix());

        // First pass: draws into target_ with no depth surface and a projection the size of the
        // target, clears it, then draws the quadrant texture on a 16 x 16 quad at (8,8).
        setRenderTarget(target_, nullptr);
        setTransform(TransformType::Projection, pixelProjection(scene::kTargetSize));
        clear(kClearColour, &scene::kTargetClear, 1.0f);
        setTexture(0, texture_);
        drawQuad(8, 8, 24, 24);

        // Second pass: a null target returns to the back buffer, which is cleared before target_
        // is drawn at full size from (16,16). The result is read back before present.
        setRenderTarget(nullptr, nullptr);
        setTransform(TransformType::Projection, pixelProjection(scene::kBackBufferSize));
        clear(kClearColour, &scene::kBackClear, 1.0f);
        setTexture(0, target_);
        drawQuad(16, 16, 16 + scene::kTargetSize, 16 + scene::kTargetSize);
        ASSERT_TRUE(dt::readBackBuffer(out));
        EXPECT_TRUE(present());
    }

    // Compares only the low 24 bits, so alpha is ignored. Every mismatch is counted in wrong, but
    // only the first five are reported one by one.
    void expectScene(const dt::Pixels& pixels)
    {
        ASSERT_EQ(pixels.width, static_cast<unsigned>(scene::kBackBufferSize));
        ASSERT_EQ(pixels.height, static_cast<unsigned>(scene::kBackBufferSize));
        int wrong = 0;
        for (int y = 0; y < scene::kBackBufferSize; ++y)
            for (int x = 0; x < scene::kBackBufferSize; ++x)
                if ((pixels.at(x, y) & 0xFFFFFF) != scene::expectedPixel(x, y) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels.at(x, y);
        EXPECT_EQ(wrong, 0);
    }

    test::GlWindow window_;
    DriverConfig config_{};
    QuadrantTexture* texture_ = nullptr;
    RenderTarget* target_ = nullptr;
};

// The reference frame is drawn straight through the Direct3D 9 layer, and the driver's frame must
// match it in all 32 bits. After its first upload the texture is no longer dirty.
TEST_F(D3D8Driver, ChosenAfterDirect3D9AndOpenGLItDrawsTheSceneAsDirect3D9Does)
{
    dt::Pixels reference;
    ASSERT_TRUE(scene::drawThroughDirect3D9(window_.window.window, reference));
    expectScene(reference);

    DriverD3D8Win32* driver = choose();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(getErrorText(), nullptr);
    makeTextures(1);
    dt::Pixels pixels;
    drawScene(pixels);
    expectScene(pixels);
    EXPECT_EQ(pixels.argb, reference.argb);
    EXPECT_FALSE(texture_->isDirty());

    // Back from a target bound without a depth surface, the back buffer has
    // its own depth surface again, frame after frame.
    drawScene(pixels);
    expectScene(pixels);
    platform::d3dgl::Device* device = platform::d3dgl::Device::current();
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->depthStencil(), nullptr);
    EXPECT_EQ(device->depthStencil(), device->autoDepthStencil());
    EXPECT_EQ(device->renderTarget(), device->backBuffer());
}

TEST_F(D3D8Driver, ManagedTexturesOfOneAndTwoLevelsGiveTheSamePicture)
{
    // Without dynamic textures a texture is managed: one level goes through
    // an image surface, two levels are locked in place, since the device
    // refuses to copy into a managed texture.
    platform::d3d8::testing::setDynamicTextures(false);
    ASSERT_NE(choose(), nullptr);
    // Each level count gets fresh objects, which are reloaded exactly once and released before the
    // next round.
    for (uint32_t levels : {1u, 2u}) {
        SCOPED_TRACE(levels);
        makeTextures(levels);
        dt::Pixels pixels;
        drawScene(pixels);
        expectScene(pixels);
        EXPECT_FALSE(texture_->isDirty());
        EXPECT_EQ(texture_->reloads, 1);
        releaseTextures();
    }
}

TEST_F(D3D8Driver, LostDeviceIsResetAtTheNextFrameWithItsResourcesAndStates)
{
    DriverD3D8Win32* driver = choose();
    ASSERT_NE(driver, nullptr);
    makeTextures(1);
    auto* buffer = new VertexBuffer(6, false);
    ASSERT_TRUE(registerVertexBuffer(buffer));
    dt::Pixels pixels;
    drawScene(pixels);

    // After the device is lost, present still returns true and only marks a reset as pending.
    dt::loseDevice(1);
    ASSERT_TRUE(beginScene());
    EXPECT_TRUE(present()) << "a lost device is reported at the next frame";
    EXPECT_TRUE(driver->isResetPending());
    const unsigned resetsBefore = dt::resetCount();
    // This frame's beginScene performs exactly one reset. After it the texture has been reloaded a
    // second time, every object is registered again with a valid handle, and no saved resources
    // remain.
    drawScene(pixels);
    EXPECT_FALSE(driver->isResetPending());
    EXPECT_EQ(dt::resetCount(), resetsBefore + 1);
    expectScene(pixels);
    EXPECT_EQ(texture_->reloads, 2);
    EXPECT_TRUE(isTextureRegistered(texture_));
    EXPECT_TRUE(isTextureRegistered(target_));
    EXPECT_TRUE(isVertexBufferRegistered(buffer));
    EXPECT_NE(buffer->handle(), VideoObject::kUnregistered);
    EXPECT_FALSE(hasSavedResources());
    // Each object holds its owner's reference and the driver's, no more.
    EXPECT_EQ(texture_->count(), 2);
    EXPECT_EQ(buffer->count(), 2);
    // Unregistering drops the driver's reference, leaving 1, so the final release deletes the
    // buffer.
    unregisterVertexBuffer(buffer);
    EXPECT_EQ(buffer->count(), 1);
    buffer->release();
}

TEST_F(D3D8Driver, ObjectsRegisteredWhileTheResetKeepsFailingComeBackToo)
{
    DriverD3D8Win32* driver = choose();
    ASSERT_NE(driver, nullptr);
    makeTextures(1);
    dt::Pixels pixels;
    drawScene(pixels);

    // Lost for good as far as this frame can tell, and no new device.
    dt::loseDevice(0, 100);
    dt::failEveryCreateDevice();
    beginScene();
    EXPECT_TRUE(present());
    EXPECT_TRUE(driver->isResetPending());
    EXPECT_FALSE(beginScene());
    EXPECT_TRUE(hasSavedResources());

    // A text label's buffer comes along while the device is still lost.
    auto* late = new VertexBuffer(6, true);
    // The driver still accepts a registration during the loss, and this buffer must come back with
    // the rest once the next frame succeeds.
    EXPECT_TRUE(registerVertexBuffer(late));

    dt::reset();
    drawScene(pixels);
    expectScene(pixels);
    EXPECT_TRUE(isVertexBufferRegistered(late));
    EXPECT_TRUE(isTextureRegistered(texture_));
    EXPECT_FALSE(hasSavedResources());
    unregisterVertexBuffer(late);
    EXPECT_EQ(late->count(), 1);
    late->release();
}

TEST_F(D3D8Driver, CreationFailuresGiveTheirTexts)
{
    {
        platform::hideLibrary("d3d8.dll");
        DriverD3D8Win32 driver;
        EXPECT_STREQ(driver.getErrorText(), "Invalid d3d8.dll.");
        EXPECT_FALSE(driver.isReady());
        EXPECT_EQ(driver.getDisplayModeCount(), 0u);
        platform::restoreHiddenLibraries();
    }
    {
        // The library table keeps what it loaded: a fresh one for the
        // missing entry point.
        app::freeLibraries();
        app::readOsVersion();
        platform::hideEntryPoint("d3d8.dll", "Direct3DCreate8");
        DriverD3D8Win32 driver;
        EXPECT_STREQ(driver.getErrorText(), "Invalid d3d8.dll.");
        platform::restoreHiddenLibraries();
    }
    {
        dt::failCreate();
        DriverD3D8Win32 driver;
        EXPECT_STREQ(driver.getErrorText(), "Sorry, Can't create Direct3D8.");
        dt::reset();
    }
    {
        dt::failAdapterDisplayMode();
        DriverD3D8Win32 driver;
        EXPECT_EQ(driver.getErrorText(), nullptr);
        EXPECT_FALSE(driver.initialize(config_));
        EXPECT_STREQ(driver.getErrorText(), "Sorry, Can't get current display mode.");
        dt::reset();
    }
    {
        // Hardware on a pure device, then mixed, then software.
        dt::failEveryCreateDevice();
        DriverD3D8Win32 driver;
        EXPECT_FALSE(driver.initialize(config_));
        EXPECT_STREQ(driver.getErrorText(), "Sorry, Can't create Direct3D device.");
        // One attempt is made for each of the three kinds, and all of them fail.
        EXPECT_EQ(dt::createDeviceAttempts(), 3u);
        EXPECT_FALSE(driver.isReady());
        dt::reset();
    }
    {
        // Failing the first two flag sets leaves the third attempt to succeed, so initialize
        // reports success after three attempts.
        dt::failCreateDeviceWithFlags(0x50);
        dt::failCreateDeviceWithFlags(0x80);
        DriverD3D8Win32 driver;
        EXPECT_TRUE(driver.initialize(config_));
        EXPECT_EQ(dt::createDeviceAttempts(), 3u);
        EXPECT_TRUE(driver.isReady());
        EXPECT_EQ(driver.getErrorText(), nullptr);
        dt::reset();
    }

    // Through the chooser a failed driver is destroyed and the stub taken.
    dt::failCreate();
    platform::hideLibrary("d3d9.dll");
    platform::wgl::testing::setFault(platform::wgl::testing::Fault::ChoosePixelFormat, true);
    // createDriver still succeeds: the failed Direct3D 8 driver is destroyed and another driver is
    // taken, so g_driver is set but is not a DriverD3D8Win32.
    ASSERT_TRUE(createDriver(config_));
    EXPECT_EQ(dynamic_cast<DriverD3D8Win32*>(g_driver), nullptr);
    EXPECT_NE(g_driver, nullptr);
}

TEST_F(D3D8Driver, TablesRefuseWhenFullAndMoveTheLastEntryIntoAGap)
{
    ASSERT_NE(choose(), nullptr);
    const int32_t size[2] = {8, 8};
    std::vector<RenderTarget*> targets;
    // One more target is made than the table holds. A handle is the slot index, and the entry that
    // does not fit keeps kUnregistered.
    for (uint32_t i = 0; i < DriverD3D8Win32::kRenderTargetCapacity + 1; ++i)
        targets.push_back(new RenderTarget(size));
    for (uint32_t i = 0; i < DriverD3D8Win32::kRenderTargetCapacity; ++i)
        ASSERT_TRUE(registerTexture(targets[i])) << i;
    EXPECT_FALSE(registerTexture(targets.back()));
    EXPECT_EQ(targets.back()->handle(), VideoObject::kUnregistered);
    // Textures have their own table.
    makeTextures(1);
    // Plain textures have their own table, so texture_ gets handle 0 even though the render-target
    // table is full.
    EXPECT_TRUE(registerTexture(texture_));
    EXPECT_EQ(texture_->handle(), 0);
    // Registered already: true, nothing changes.
    EXPECT_TRUE(registerTexture(targets[3]));
    EXPECT_EQ(targets[3]->handle(), 3);
    EXPECT_FALSE(registerTexture(nullptr));

    // The first of the table goes; the last takes its place.
    const uint32_t last = DriverD3D8Win32::kRenderTargetCapacity - 1;
    // Removing slot 0 moves the last entry into it, so the table stays packed and only one other
    // handle changes.
    unregisterTexture(targets[0]);
    EXPECT_EQ(targets[0]->handle(), VideoObject::kUnregistered);
    EXPECT_EQ(targets[last]->handle(), 0);
    EXPECT_FALSE(isTextureRegistered(targets[0]));
    EXPECT_TRUE(isTextureRegistered(targets[last]));
    // Unregistering again, or an object never registered, does nothing.
    unregisterTexture(targets[0]);
    unregisterTexture(targets.back());
    EXPECT_EQ(targets[last]->handle(), 0);

    // A stale handle is found by search and corrected.
    targets[5]->setHandle(9);
    EXPECT_TRUE(isTextureRegistered(targets[5]));
    EXPECT_EQ(targets[5]->handle(), 5);

    std::vector<Texture*> listed;
    // The listing covers both tables: the kRenderTargetCapacity - 1 targets left after removing
    // targets[0], plus texture_. Each listed texture carries a reference that the loop releases.
    g_driver->listTextures(listed);
    EXPECT_EQ(listed.size(), static_cast<size_t>(DriverD3D8Win32::kRenderTargetCapacity));
    for (Texture* t : listed)
        t->release();

    // Unregistering every target, including those never registered or already removed, leaves each
    // with only the test's own reference.
    for (RenderTarget* t : targets) {
        unregisterTexture(t);
        EXPECT_EQ(t->count(), 1);
        t->release();
    }

    // A device texture that cannot be made leaves the texture unregistered,
    // and binding it binds nothing.
    auto* unmakeable = new QuadrantTexture(1);
    // PVRTC2 has no Direct3D 8 format, so the device texture cannot be created.
    unmakeable->imageInfo().format = Format::PVRTC2;
    EXPECT_FALSE(registerTexture(unmakeable));
    EXPECT_EQ(unmakeable->handle(), VideoObject::kUnregistered);
    EXPECT_FALSE(isTextureRegistered(unmakeable));
    setTexture(0, unmakeable);
    setTexture(0, nullptr);
    unmakeable->release();

    // Unregistering drops the driver's reference last: an object only the
    // driver still held goes away cleanly.
    auto* orphan = new RenderTarget(size);
    auto* keeper = new RenderTarget(size);
    ASSERT_TRUE(registerTexture(orphan));
    ASSERT_TRUE(registerTexture(keeper));
    // After this release the driver holds the only reference. unregisterTexture moves keeper from
    // slot 1 into slot 0 before dropping that reference, which deletes orphan.
    orphan->release();
    unregisterTexture(orphan);
    EXPECT_EQ(keeper->handle(), 0);
    unregisterTexture(keeper);
    keeper->release();

    // The depth-stencil table holds 16 as well.
    std::vector<DepthStencilSurface*> surfaces;
    for (uint32_t i = 0; i < DriverD3D8Win32::kDepthStencilCapacity + 1; ++i)
        surfaces.push_back(new DepthStencilSurface(size));
    for (uint32_t i = 0; i < DriverD3D8Win32::kDepthStencilCapacity; ++i)
        EXPECT_TRUE(registerDepthStencilSurface(surfaces[i]));
    EXPECT_FALSE(registerDepthStencilSurface(surfaces.back()));
    for (DepthStencilSurface* s : surfaces) {
        unregisterDepthStencilSurface(s);
        s->release();
    }
}

// Successful queries fill the mode and leave the error text null. An index equal to the count is
// out of range, so the mode is left unchanged and an error text is set. A failing current-mode
// query likewise leaves the mode alone.
TEST_F(D3D8Driver, DisplayModesAndTheirFailures)
{
    DriverD3D8Win32* driver = choose();
    ASSERT_NE(driver, nullptr);
    DisplayMode mode{0, 0, 0, Format::NoFormat};
    driver->getCurrentDisplayMode(&mode);
    EXPECT_GT(mode.width, 0u);
    EXPECT_EQ(mode.format, Format::X8R8G8B8);
    const uint32_t count = driver->getDisplayModeCount();
    ASSERT_GT(count, 0u);
    DisplayMode first{0, 0, 0, Format::NoFormat};
    driver->getDisplayMode(0, &first);
    EXPECT_GT(first.width, 0u);
    EXPECT_EQ(driver->getErrorText(), nullptr);

    DisplayMode untouched{1, 2, 3, Format::D16};
    driver->getDisplayMode(count, &untouched);
    EXPECT_EQ(untouched.width, 1u);
    EXPECT_EQ(untouched.format, Format::D16);
    EXPECT_STREQ(driver->getErrorText(), "Sorry, Can't enumerate display mode.");
    dt::failAdapterDisplayMode();
    driver->getCurrentDisplayMode(&untouched);
    EXPECT_EQ(untouched.width, 1u);
    EXPECT_STREQ(driver->getErrorText(), "Sorry, Can't get current display mode.");
}

} // namespace
