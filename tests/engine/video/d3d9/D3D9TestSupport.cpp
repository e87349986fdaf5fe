// Shared set-up of the Direct3D 9 driver tests.
#include "tests/engine/video/d3d9/D3D9TestSupport.h"

#include "engine/app/Libraries.h"
#include "engine/core/Matrix.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/Library.h"

#include <cstdlib>
#include <cstring>

namespace velmara::video::test {

// Reload uses the pattern until fill is called.
PatternTexture::PatternTexture(int32_t width, int32_t height, uint32_t levels, Pattern pattern, Format format)
    : m_pattern(pattern)
{
    m_info.width = width;
    m_info.height = height;
    m_info.levels = levels;
    m_info.format = format;
    updateTexelSize();
}

// Only stores the colour. The texture changes at the next reload, which then writes this colour
// into every texel of every locked level.
void PatternTexture::fill(uint32_t argb)
{
    m_solid = argb;
    m_useSolid = true;
}

// Counts every call, including ones with no levels. For each locked level, the size is level 0
// shifted right by the level number. Texels are written as 32-bit values, row by row at the
// entry's pitch. The pattern is asked in level-0 coordinates by shifting back. For example, in a
// 16 × 16 texture, level 2 is 4 × 4, and texel (1, 3) asks pattern(4, 12, 2).
void PatternTexture::reload(LockedLevels* levels)
{
    ++reloads;
    if (!levels)
        return;
    lastLevelCount = levels->count;
    for (uint32_t i = 0; i < levels->count; ++i) {
        const LockedLevels::Entry& entry = levels->entries[i];
        const uint32_t width = static_cast<uint32_t>(m_info.width) >> entry.level;
        const uint32_t height = static_cast<uint32_t>(m_info.height) >> entry.level;
        // A size that shifts down to 0 still writes one row or column. For example, a 16 × 4
        // texture at level 3 is 2 × 1.
        for (uint32_t y = 0; y < (height ? height : 1); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(entry.bits + static_cast<size_t>(y) * entry.pitch);
            for (uint32_t x = 0; x < (width ? width : 1); ++x)
                row[x] = m_useSolid ? m_solid : m_pattern(x << entry.level, y << entry.level, entry.level);
        }
    }
}

// The level is ignored and the split is fixed at 8. On a texture of any other size, the quarters
// land in the wrong places.
uint32_t quarters(uint32_t x, uint32_t y, uint32_t)
{
    // The pattern is asked in level-0 coordinates of a 16 x 16 texture.
    const bool right = x >= 8;
    const bool bottom = y >= 8;
    if (!bottom)
        return right ? 0xFF00FF00u : 0xFFFF0000u;
    return right ? 0xFFFFFFFFu : 0xFF0000FFu;
}

void quadVertices(Vertex out[4], float x0, float y0, float x1, float y1, int32_t targetWidth, int32_t targetHeight,
                  uint32_t argb)
{
    // Identity transforms are assumed. For a width of 128, x = 0, 64 and 128 become −1, 0 and +1.
    // For a height of 96, y = 0 becomes +1 and y = 96 becomes −1.
    const auto clipX = [&](float x) { return 2.0f * x / static_cast<float>(targetWidth) - 1.0f; };
    const auto clipY = [&](float y) { return 1.0f - 2.0f * y / static_cast<float>(targetHeight); };
    out[0] = {clipX(x0), clipY(y0), 0.0f, argb, 0.0f, 0.0f};
    out[1] = {clipX(x1), clipY(y0), 0.0f, argb, 1.0f, 0.0f};
    out[2] = {clipX(x0), clipY(y1), 0.0f, argb, 0.0f, 1.0f};
    out[3] = {clipX(x1), clipY(y1), 0.0f, argb, 1.0f, 1.0f};
}

::testing::AssertionResult nearColour(uint32_t actual, uint32_t expected, int tolerance)
{
    // Alpha is not compared: back buffers of X8 formats read back as 255.
    for (int shift = 0; shift <= 16; shift += 8) {
        // The shifts 0, 8 and 16 pick blue, green and red. The first channel that differs by more
        // than the tolerance fails. For example, 0x00FE0000 against 0xFFFF0000 with tolerance 2
        // passes.
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance) {
            char text[80];
            std::snprintf(text, sizeof text, "colour %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

void D3D9WindowTest::SetUp()
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display with OpenGL";
    // An overwrite flag of 0 keeps any value that is already set.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    platform::d3dgl::testing::reset();
    ASSERT_TRUE(windowsystem::initialize());
    // This is set only after initialize succeeds, so TearDown skips shutting down a window system
    // that never started.
    m_windowSystem = true;
    app::readOsVersion();
    const auto frame = windowsystem::getWindowFrameSize(false);
    // The frame size is added so that the client area, not the outer window, is kWidth × kHeight.
    ASSERT_TRUE(m_window.create(String(), 14, 0, 0, kWidth + frame.width, kHeight + frame.height, nullptr, 0,
                                nullptr));
    m_window.clientSize = {static_cast<uint32_t>(kWidth), static_cast<uint32_t>(kHeight)};
    // Clears the device caps so that no test sees caps left over from an earlier one.
    g_deviceCaps = {};
}

void D3D9WindowTest::TearDown()
{
    // The test's own driver goes first. Owned objects are released only after that, and the window
    // system shuts down in the reverse order of SetUp.
    destroyDriver();
    // A driver the video module chose is the module's to destroy.
    if (g_driver)
        releaseResources();
    for (Unknown* object : m_owned)
        object->release();
    m_owned.clear();
    // After a skip or a failed initialize, only the driver and the owned objects are cleaned up.
    if (!m_windowSystem)
        return;
    m_window.destroy();
    platform::restoreHiddenLibraries();
    platform::d3dgl::testing::reset();
    app::freeLibraries();
    windowsystem::shutdown();
}

DriverConfig D3D9WindowTest::config()
{
    return DriverConfig{32, 16, 0, 0, 1, 60, &m_window};
}

void D3D9WindowTest::adopt(IDriver* driver)
{
    // Any earlier driver is destroyed first, so at most one is kept.
    destroyDriver();
    m_driver = driver;
    g_driver = driver;
}

void D3D9WindowTest::destroyDriver()
{
    // g_driver is cleared only while it still points at this driver. A driver chosen elsewhere is
    // left for TearDown to release.
    if (g_driver == m_driver)
        g_driver = nullptr;
    delete m_driver;
    m_driver = nullptr;
}

void D3D9WindowTest::prepareFlatDrawing(IDriver* driver, bool textured)
{
    driver->setDefaultStates();
    driver->setRenderState(RenderState::Lighting, 0);
    driver->setRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::NoCulling));
    driver->setRenderState(RenderState::DepthTestEnable, 0);
    driver->setRenderState(RenderState::AlphaBlendEnable, 0);
    Matrix4 identity{};
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    driver->setTransform(TransformType::World, &identity);
    driver->setTransform(TransformType::View, &identity);
    driver->setTransform(TransformType::Projection, &identity);
    // Textured drawing multiplies diffuse by texture. Untextured drawing takes diffuse alone.
    // Alpha uses the same choice.
    const uint32_t op = static_cast<uint32_t>(textured ? TextureOp::Modulate : TextureOp::SelectArgument1);
    driver->setTextureStageState(0, TextureStageState::ColourOperation, op);
    driver->setTextureStageState(0, TextureStageState::ColourArgument1, static_cast<uint32_t>(TextureArg::Diffuse));
    driver->setTextureStageState(0, TextureStageState::ColourArgument2, static_cast<uint32_t>(TextureArg::Texture));
    driver->setTextureStageState(0, TextureStageState::AlphaOperation, op);
    driver->setTextureStageState(0, TextureStageState::AlphaArgument1, static_cast<uint32_t>(TextureArg::Diffuse));
    driver->setTextureStageState(0, TextureStageState::AlphaArgument2, static_cast<uint32_t>(TextureArg::Texture));
}

void D3D9WindowTest::drawQuad(IDriver* driver, float x0, float y0, float x1, float y1, uint32_t argb,
                              int32_t targetWidth, int32_t targetHeight)
{
    Vertex vertices[4];
    quadVertices(vertices, x0, y0, x1, y1, targetWidth, targetHeight, argb);
    driver->drawPrimitiveUP(Vertex::kFormat, PrimitiveType::TriangleStrip, 2, vertices, sizeof(Vertex));
}

platform::d3dgl::testing::Pixels D3D9WindowTest::backBuffer()
{
    platform::d3dgl::testing::Pixels pixels;
    // EXPECT rather than ASSERT: a failed read is recorded, but the test carries on with the
    // pixels as they are.
    EXPECT_TRUE(platform::d3dgl::testing::readBackBuffer(pixels));
    return pixels;
}

platform::d3dgl::testing::Pixels D3D9WindowTest::renderTarget()
{
    platform::d3dgl::testing::Pixels pixels;
    EXPECT_TRUE(platform::d3dgl::testing::readRenderTarget(pixels));
    return pixels;
}

} // namespace velmara::video::test
