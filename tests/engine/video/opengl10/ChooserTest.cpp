/*
 * Checks which driver createDriver picks when Direct3D 9 is registered in the library table but
 * hidden. In the first case it should settle on the OpenGL 1.0 driver, match the window's size in
 * its target and viewport, and draw one triangle while culling the other. In the second, a forced
 * context-creation fault should make it destroy the OpenGL driver, leaving no device or rendering
 * context open, and go on to Direct3D 8. TearDown undoes SetUp's steps.
 */
#include "engine/app/Libraries.h"
#include "engine/video/DriverD3D8Win32.h"
#include "engine/video/DriverOpenGL10Win32.h"
#include "platform/d3d9/d3d9.h"
#include "engine/video/Video.h"
#include "platform/system/Library.h"
#include "platform/wgl/Testing.h"
#include "tests/support/GlWindow.h"

#include <gtest/gtest.h>

using namespace velmara;
using namespace velmara::video;
namespace wt = platform::wgl::testing;

namespace {

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 150;

struct ColouredVertex {
    float x, y, z;
    uint32_t colour;
};

class OpenGL10Choice : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::hasDisplay())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(window_.open(kWidth, kHeight));
        config_ = window_.config();
        // The library table the drivers load their runtimes through, with
        // Direct3D 9 in it but hidden.
        app::readOsVersion();
        ASSERT_TRUE(platform::registerDirect3D9Library());
        platform::hideLibrary("d3d9.dll");
    }

    void TearDown() override
    {
        // Resources go first, while the libraries the driver was loaded through are still in
        // place.
        releaseResources();
        app::freeLibraries();
        platform::restoreHiddenLibraries();
        wt::clearFaults();
        window_.close();
    }

    test::GlWindow window_;
    DriverConfig config_{};
};

TEST_F(OpenGL10Choice, WithoutDirect3D9TheChooserTakesOpenGLAndItDraws)
{
    ASSERT_TRUE(createDriver(config_));
    ASSERT_NE(dynamic_cast<DriverOpenGL10Win32*>(g_driver), nullptr);
    EXPECT_EQ(getErrorText(), nullptr);
    EXPECT_EQ(currentTargetSize()[0], kWidth);
    EXPECT_EQ(currentTargetSize()[1], kHeight);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);

    // Pixels to clip space, y downwards, with the module's default states:
    // counter-clockwise culling, depth test on.
    Matrix4 projection{};
    // Row-vector projection with the translation in row 3: pixel (40, 30) maps to x = 40 × 2/200 −
    // 1 = −0.6 and y = −30 × 2/150 + 1 = 0.6.
    projection.at(0, 0) = 2.0f / kWidth;
    projection.at(1, 1) = -2.0f / kHeight;
    projection.at(2, 2) = 1.0f;
    projection.at(3, 0) = -1.0f;
    projection.at(3, 1) = 1.0f;
    projection.at(3, 3) = 1.0f;
    setTransform(TransformType::Projection, projection);

    ASSERT_TRUE(beginScene());
    const uint32_t background = 0xFF102030;
    clear(kClearColour | kClearDepth, &background, 1.0f);
    // A triangle wound as the 2D renderer winds its sprites.
    const ColouredVertex triangle[3] = {{40, 30, 0, 0xFFFF0000}, {160, 30, 0, 0xFFFF0000}, {40, 120, 0, 0xFFFF0000}};
    // On screen this goes right, then down-left, which is clockwise. The projection's y flip makes
    // it counter-clockwise in clip space, so it is a front face under the default back-face
    // culling.
    drawPrimitiveUP(kVertexPosition | kVertexDiffuse, PrimitiveType::TriangleList, 1, triangle,
                    sizeof(ColouredVertex));
    // Wound the other way, it is culled.
    const ColouredVertex back[3] = {{150, 100, 0, 0xFF00FF00}, {150, 140, 0, 0xFF00FF00}, {190, 140, 0, 0xFF00FF00}};
    // On screen this goes down, then right, which is counter-clockwise, so it becomes clockwise
    // after the flip and is culled.
    drawPrimitiveUP(kVertexPosition | kVertexDiffuse, PrimitiveType::TriangleList, 1, back, sizeof(ColouredVertex));

    EXPECT_EQ(test::readBackPixel(50, 40, kHeight) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(test::readBackPixel(140, 35, kHeight) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(test::readBackPixel(45, 110, kHeight) & 0xFFFFFF, 0xFF0000u);
    // Beyond the hypotenuse and outside the triangle: the background.
    EXPECT_EQ(test::readBackPixel(100, 100, kHeight) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(test::readBackPixel(30, 40, kHeight) & 0xFFFFFF, 0x102030u);
    // (160, 135) lies inside the culled green triangle: at y = 135 that triangle spans x from 150
    // to 185. The background there shows that nothing of it was drawn.
    EXPECT_EQ(test::readBackPixel(160, 135, kHeight) & 0xFFFFFF, 0x102030u);
    // The pixels are read before present, because the back buffer's contents after a swap are not
    // relied on.
    EXPECT_TRUE(present());
}

TEST_F(OpenGL10Choice, AFailingOpenGLIsDestroyedAndDirect3D8TriedNext)
{
    wt::setFault(wt::Fault::CreateContext, true);
    ASSERT_TRUE(createDriver(config_));
    EXPECT_NE(dynamic_cast<DriverD3D8Win32*>(g_driver), nullptr);
    // Both counts at zero show that the failed OpenGL attempt released its device and rendering
    // contexts before Direct3D 8 was tried.
    EXPECT_EQ(wt::openDeviceContextCount(), 0u);
    EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
}

} // namespace
