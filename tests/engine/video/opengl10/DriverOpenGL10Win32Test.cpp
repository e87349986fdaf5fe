/*
 * Tests the Win32 OpenGL 1.0 driver made directly by its factory, apart from the chooser. SetUp
 * resets the video module's globals (back-buffer size, bound render target, render-state cache)
 * and installs the driver as g_driver, so module-level calls reach it. Most tests either make a
 * driver call and read the matching OpenGL state back with glGet, or switch to pixel coordinates,
 * draw, and read single back-buffer pixels. TearDown deletes the driver before closing the window,
 * then checks that no device or rendering context is left open.
 */
#include "engine/video/DriverFactories.h"
#include "engine/video/DriverOpenGL10Win32.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Video.h"
#include "platform/wgl/Testing.h"
#include "tests/support/GlWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace velmara;
using namespace velmara::video;
namespace wt = platform::wgl::testing;

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

struct ColouredVertex {
    float x, y, z;
    uint32_t colour;
};

struct TexturedVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Pixels to clip space, y downwards, as row vectors.
Matrix4 pixelProjection(float width, float height)
{
    // Row-vector layout with the translation in row 3. For 160 × 120, pixel x 0 goes to −1 and x
    // 160 to 1, while y 0 goes to 1 and y 120 to −1; z passes through unchanged.
    Matrix4 m{};
    m.at(0, 0) = 2.0f / width;
    m.at(1, 1) = -2.0f / height;
    m.at(2, 2) = 1.0f;
    m.at(3, 0) = -1.0f;
    m.at(3, 1) = 1.0f;
    m.at(3, 3) = 1.0f;
    return m;
}

Matrix4 translation(float x, float y)
{
    Matrix4 m{};
    // Flat indices 0, 5, 10 and 15 are the diagonal, so this starts from identity before the
    // translation is set.
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.at(3, 0) = x;
    m.at(3, 1) = y;
    return m;
}

// A strip over the pixel rectangle, in the order the 2D renderer uses.
std::vector<ColouredVertex> quad(float left, float top, float right, float bottom, uint32_t colour)
{
    // Top-left, top-right, bottom-left, bottom-right: as a triangle strip these four vertices make
    // two triangles that cover the rectangle.
    return {{left, top, 0, colour}, {right, top, 0, colour}, {left, bottom, 0, colour}, {right, bottom, 0, colour}};
}

uint32_t rgb(uint32_t argb)
{
    // Only the colour channels are compared; the alpha byte is dropped.
    return argb & 0x00FFFFFF;
}

// The driver made straight by its factory, in front of a back buffer of
// kWidth × kHeight, with the video module's caches at their defaults.
class OpenGL10Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::hasDisplay())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(window_.open(kWidth, kHeight));
        config_ = window_.config();
        // The driver counts viewport rows from this height when no render target is bound, as the
        // viewport test shows.
        g_backBufferSize[0] = kWidth;
        g_backBufferSize[1] = kHeight;
        g_renderTarget = nullptr;
        // A zeroed cache gives each test the same starting values for the states the driver reads
        // back from it.
        std::memset(g_renderStates, 0, sizeof(g_renderStates));
        replaceDriver(createDriverOpenGL10Win32(config_));
        // On failure the creation trace names the step that failed.
        ASSERT_NE(driver_, nullptr) << lastOpenGL10CreationTrace();
    }

    // The module's calls reach the driver under test.
    void replaceDriver(IDriver* driver)
    {
        // g_driver is cleared before the old driver is deleted, so the module never points at a
        // destroyed driver, even for a moment.
        g_driver = nullptr;
        driver_.reset(driver);
        g_driver = driver;
    }

    void TearDown() override
    {
        // The driver is deleted first, so its contexts are released while the window still exists.
        replaceDriver(nullptr);
        wt::clearFaults();
        window_.close();
        // A skipped test never made a driver, so there is nothing to count.
        if (!test::hasDisplay())
            return;
        EXPECT_EQ(wt::openDeviceContextCount(), 0u);
        EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
    }

    // The cache holds the value before the driver hears of it.
    void setState(RenderState state, uint32_t value)
    {
        // glBlendFunc takes both factors at once, so setting one blend factor needs the other's
        // cached value to be current already.
        g_renderStates[static_cast<uint32_t>(state)] = value;
        driver_->setRenderState(state, value);
    }

    void clearTo(uint32_t colour)
    {
        // The last argument is the stencil value, which these tests never use.
        driver_->clear(kClearColour, &colour, 1.0f, 0);
    }

    void drawQuad(const std::vector<ColouredVertex>& v, uint32_t primitives = 2)
    {
        // primitives counts triangles, so a strip of 2 reads only the first four vertices.
        driver_->drawPrimitiveUP(kVertexPosition | kVertexDiffuse, PrimitiveType::TriangleStrip, primitives,
                                 v.data(), sizeof(ColouredVertex));
    }

    void usePixelCoordinates()
    {
        // Culling is off so that quads draw whatever their winding.
        setState(RenderState::CullMode, 0);
        const Matrix4 projection = pixelProjection(kWidth, kHeight);
        driver_->setTransform(TransformType::Projection, &projection);
        const int32_t all[4] = {0, 0, kWidth, kHeight};
        driver_->setViewport(all);
    }

    uint32_t pixel(int32_t x, int32_t y) { return rgb(test::readBackPixel(x, y, kHeight)); }

    test::GlWindow window_;
    DriverConfig config_{};
    std::unique_ptr<IDriver> driver_;
};

TEST(OpenGL10Version, LeadingNumberIsMajorAndTheNextDigitsMinor)
{
    // The result is major shifted left by 8, plus the digits after the first dot as the minor. For
    // example, "2.10" gives 2 × 256 + 10 = 0x20A, and "1.1.0" stops its minor at the second dot,
    // giving 0x101.
    EXPECT_EQ(parseOpenGLVersion("4.5 (Compatibility Profile) Mesa 22.3.6"), 0x405u);
    EXPECT_EQ(parseOpenGLVersion("1.0"), 0x100u);
    EXPECT_EQ(parseOpenGLVersion("1.1.0 Build 7"), 0x101u);
    EXPECT_EQ(parseOpenGLVersion("2.10"), 0x20Au);
    EXPECT_EQ(parseOpenGLVersion("3"), 0x300u);
    EXPECT_EQ(parseOpenGLVersion("0.9"), 0x009u);
    // Below 1.0, the factory's refusal.
    EXPECT_LT(parseOpenGLVersion("0.99"), 0x100u);
    EXPECT_EQ(parseOpenGLVersion(nullptr), 0u);
    EXPECT_EQ(parseOpenGLVersion(""), 0u);
    // A string that does not begin with a digit parses as 0.
    EXPECT_EQ(parseOpenGLVersion("OpenGL 4.5"), 0u);
    // Long digit runs stop at their limits instead of wrapping round.
    EXPECT_GE(parseOpenGLVersion("99999999999999999999.1"), 0x100u);
    // The minor's digit run stops at 0xFF instead of wrapping round.
    EXPECT_EQ(parseOpenGLVersion("1.99999999"), 0x1FFu);
}

TEST_F(OpenGL10Driver, EachCreationFailureGivesItsTextAndReleasesEverything)
{
    // The fixture's driver is dropped first, so the context counts below reflect only the failed
    // attempts.
    replaceDriver(nullptr);
    struct Case {
        wt::Fault fault;
        const char* text;
    };
    const Case cases[] = {
        {wt::Fault::ChoosePixelFormat,
         "Sorry, Can't create GL driver context. No suitable pixel format for render window."},
        {wt::Fault::SetPixelFormat, "Sorry, Can't create GL driver context. Can't set pixel format to window."},
        {wt::Fault::CreateContext, "Sorry, Can't create GL rendering context."},
        {wt::Fault::MakeCurrent, "Sorry, Can't set GL rendering context to window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Faults are cleared on each pass so that exactly one creation step fails per case.
        wt::clearFaults();
        wt::setFault(c.fault, true);
        EXPECT_EQ(createDriverOpenGL10Win32(config_), nullptr);
        ASSERT_NE(lastOpenGL10CreationTrace(), nullptr);
        EXPECT_STREQ(lastOpenGL10CreationTrace(), c.text);
        EXPECT_EQ(wt::openDeviceContextCount(), 0u);
        EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
        // A failure also leaves no context current on the thread.
        EXPECT_EQ(wt::currentContext(), nullptr);
    }
    wt::clearFaults();

    // No window at all is no pixel format either.
    DriverConfig noWindow = config_;
    // With a null window, creation fails at the same step as a pixel-format fault, with the same
    // text.
    noWindow.window = nullptr;
    EXPECT_EQ(createDriverOpenGL10Win32(noWindow), nullptr);
    EXPECT_STREQ(lastOpenGL10CreationTrace(),
                 "Sorry, Can't create GL driver context. No suitable pixel format for render window.");

    // And a success leaves no trace.
    replaceDriver(createDriverOpenGL10Win32(config_));
    ASSERT_NE(driver_, nullptr);
    // A successful creation clears the trace left by the failure before it.
    EXPECT_EQ(lastOpenGL10CreationTrace(), nullptr);
}

TEST_F(OpenGL10Driver, ReadyWithoutErrorAndFillsThePointSizeAndFormats)
{
    EXPECT_TRUE(driver_->isReady());
    EXPECT_EQ(driver_->getErrorText(), nullptr);
    // After creation, the driver's rendering context is current, so the glGet calls below read its
    // state.
    EXPECT_NE(wt::currentContext(), nullptr);
    GLfloat range[2] = {};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    // The cap is taken from the upper end of OpenGL's point-size range.
    EXPECT_EQ(g_deviceCaps.maxPointSize, range[1]);
    EXPECT_GT(g_deviceCaps.maxPointSize, 1.0f);
    for (uint32_t f = 0; f < kFormatCount; ++f)
        EXPECT_EQ(g_deviceCaps.formatSubstitutes[f], static_cast<Format>(f));
    EXPECT_TRUE(driver_->beginScene());
    EXPECT_TRUE(driver_->present());

    // Deleting the driver lets go of both contexts.
    replaceDriver(nullptr);
    EXPECT_EQ(wt::openDeviceContextCount(), 0u);
    EXPECT_EQ(wt::liveRenderingContextCount(), 0u);
    EXPECT_EQ(wt::currentContext(), nullptr);
}

TEST_F(OpenGL10Driver, ViewportRowsCountFromTheBottomOfTheTarget)
{
    GLint viewport[4] = {};
    const int32_t all[4] = {0, 0, kWidth, kHeight};
    driver_->setViewport(all);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);

    const int32_t corner[4] = {0, 0, 100, 100};
    driver_->setViewport(corner);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // OpenGL's viewport origin is the bottom-left corner, so a top-down rectangle starting at row
    // 0 with height 100 starts at 120 − 0 − 100 = 20 from the bottom.
    EXPECT_EQ(viewport[1], kHeight - 100);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 100);

    // With a render target bound, its height is the one counted from.
    const int32_t size[2] = {64, 600};
    auto* target = new RenderTarget(size);
    g_renderTarget = target;
    driver_->setViewport(corner);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // With a 600-row target bound, the same rectangle gives 600 − 100 = 500.
    EXPECT_EQ(viewport[1], 500);
    g_renderTarget = nullptr;
    // The target is reference-counted, so it is released here rather than deleted.
    target->release();
}

TEST_F(OpenGL10Driver, RenderStatesReachTheirOpenGLState)
{
    GLint value = 0;
    // CullMode 1 sets counter-clockwise front faces, 2 sets clockwise, and 0 turns culling off.
    setState(RenderState::CullMode, 1);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    setState(RenderState::CullMode, 2);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CW);
    setState(RenderState::CullMode, 0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // Both blend factors come from the cache.
    setState(RenderState::SourceBlend, static_cast<uint32_t>(BlendFactor::DestinationColour));
    setState(RenderState::DestinationBlend, static_cast<uint32_t>(BlendFactor::InverseSourceAlpha));
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_DST_COLOR);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    // A factor past the table leaves the blend as it was.
    setState(RenderState::SourceBlend, 11);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_DST_COLOR);

    GLfloat f = 0;
    setState(RenderState::AlphaCompare, static_cast<uint32_t>(CompareFunc::Greater));
    // The reference is a byte divided by 255: 51 gives 0.2, while 300 ends at 1.0 and −5 at 0.0,
    // the two ends of the range.
    setState(RenderState::AlphaReference, 300);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GREATER);
    glGetFloatv(GL_ALPHA_TEST_REF, &f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    setState(RenderState::AlphaReference, static_cast<uint32_t>(-5));
    glGetFloatv(GL_ALPHA_TEST_REF, &f);
    EXPECT_FLOAT_EQ(f, 0.0f);
    setState(RenderState::AlphaReference, 51);
    glGetFloatv(GL_ALPHA_TEST_REF, &f);
    EXPECT_NEAR(f, 0.2f, 1e-6);

    // A size of 0 reads back as 1.0, and a size above the cap is held at
    // g_deviceCaps.maxPointSize.
    setState(RenderState::PointSize, 0);
    glGetFloatv(GL_POINT_SIZE, &f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    setState(RenderState::PointSize, 100000);
    glGetFloatv(GL_POINT_SIZE, &f);
    EXPECT_FLOAT_EQ(f, g_deviceCaps.maxPointSize);

    GLboolean mask[4] = {};
    // Mask bits in order: bit 0 red, bit 1 green, bit 2 blue, bit 3 alpha. So 5 (binary 0101)
    // leaves only red and blue writable.
    setState(RenderState::ColourWriteMask, 5);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    EXPECT_FALSE(mask[1]);
    EXPECT_TRUE(mask[2]);
    EXPECT_FALSE(mask[3]);
    // 15 makes all four channels writable again for the later tests.
    setState(RenderState::ColourWriteMask, 15);

    GLfloat rgba[4] = {};
    // The colour is ARGB: 0x80FF0033 gives red 1, green 0, blue 0x33/255 and alpha 0x80/255 in
    // OpenGL's RGBA order.
    setState(RenderState::FogColour, 0x80FF0033);
    glGetFloatv(GL_FOG_COLOR, rgba);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0x80 / 255.0f);
    setState(RenderState::AmbientColour, 0xFF00FF00);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, rgba);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);

    // The clip-plane state counts planes from the first.
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    ASSERT_GE(planes, 3);
    // The value is a count, not a mask: 2 enables planes 0 and 1, where a mask would have enabled
    // only plane 1.
    setState(RenderState::ClipPlaneEnable, 2);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE2));
    setState(RenderState::ClipPlaneEnable, 0);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));

    // Any non-zero value turns the depth test on.
    setState(RenderState::DepthTestEnable, 2);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    setState(RenderState::DepthTestEnable, 0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    setState(RenderState::FillMode, static_cast<uint32_t>(FillMode::Wireframe));
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    // The fill is set back to Solid before the remaining checks.
    setState(RenderState::FillMode, static_cast<uint32_t>(FillMode::Solid));

    // Lighting and the states OpenGL 1.0 has no switch for change nothing;
    // states past the table are ignored.
    setState(RenderState::Lighting, 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    driver_->setRenderState(static_cast<RenderState>(24), 1);
    driver_->setRenderState(static_cast<RenderState>(1000), 1);
    // No OpenGL error shows that neither out-of-range state reached an OpenGL call.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(OpenGL10Driver, DefaultStatesCullTheBackOfCounterClockwiseFronts)
{
    // Each of these states is changed directly in OpenGL first, so the checks prove that
    // setDefaultStates sets it back rather than relying on OpenGL's initial values.
    glEnable(GL_NORMALIZE);
    glFrontFace(GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    driver_->setDefaultStates();
    GLint value = 0;
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 1.0f);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &value);
    EXPECT_EQ(value, 0xFFFF);
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
}

TEST_F(OpenGL10Driver, ClearSendsOnlyChangedValuesAndLiftsTheDepthMask)
{
    usePixelCoordinates();
    clearTo(0xFFFF0000);
    EXPECT_EQ(pixel(5, 5), 0xFF0000u);

    // The same colour is not sent again: a value set behind the driver's
    // back stays in force.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    clearTo(0xFFFF0000);
    // The pixel is green because the driver's record of red made it skip sending the colour again.
    EXPECT_EQ(pixel(5, 5), 0x00FF00u);
    // A different colour is sent, and the clear uses it.
    clearTo(0xFF0000FF);
    EXPECT_EQ(pixel(5, 5), 0x0000FFu);

    // No flag, no clear.
    const uint32_t white = 0xFFFFFFFF;
    // With no flags, nothing is cleared, not even the colour passed in.
    driver_->clear(0, &white, 1.0f, 0);
    EXPECT_EQ(pixel(5, 5), 0x0000FFu);

    // With depth writes off the depth is still cleared, and writes stay off.
    setState(RenderState::DepthWriteEnable, 0);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_FALSE(depthMask);
    // OpenGL's depth clear obeys the depth write mask, so the driver has to lift the mask around
    // the clear and put it back. The mask reads off again afterwards.
    driver_->clear(kClearDepth, &white, 0.5f, 0);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_FALSE(depthMask);
    GLfloat depth = 0.0f;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The tolerance allows two steps of a 16-bit depth buffer.
    EXPECT_NEAR(depth, 0.5f, 1.0f / 65535 * 2);
    // A depth-only clear leaves the colour untouched.
    EXPECT_EQ(pixel(5, 5), 0x0000FFu);
    setState(RenderState::DepthWriteEnable, 1);
    driver_->clear(kClearDepth, &white, 1.0f, 0);
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
}

TEST_F(OpenGL10Driver, StripOfTwoDrawsFourVerticesInTheirColours)
{
    usePixelCoordinates();
    clearTo(0xFF000000);
    // A fifth vertex would make a third triangle to the right.
    std::vector<ColouredVertex> v = quad(20, 20, 60, 60, 0xFF00FF00);
    v.push_back({100, 20, 0, 0xFFFF0000});
    // Only the first four vertices are read, because the count is 2.
    drawQuad(v, 2);
    EXPECT_EQ(pixel(40, 40), 0x00FF00u);
    EXPECT_EQ(pixel(21, 21), 0x00FF00u);
    EXPECT_EQ(pixel(59, 59), 0x00FF00u);
    EXPECT_EQ(pixel(19, 40), 0x000000u);
    EXPECT_EQ(pixel(40, 61), 0x000000u);
    // (70, 30) is where the third triangle would have covered; it stays black.
    EXPECT_EQ(pixel(70, 30), 0x000000u);

    // Points of count 0: begin and end only.
    driver_->drawPrimitiveUP(kVertexPosition | kVertexDiffuse, PrimitiveType::PointList, 0, nullptr, 16);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Vertices missing for a count above 0: nothing, rather than a read of null.
    driver_->drawPrimitiveUP(kVertexPosition | kVertexDiffuse, PrimitiveType::TriangleList, 1, nullptr, 16);
    // Primitive type 6 is outside the handled types, so nothing is drawn and no OpenGL error is
    // raised.
    driver_->drawPrimitiveUP(kVertexPosition | kVertexDiffuse, static_cast<PrimitiveType>(6), 1, v.data(), 16);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(pixel(40, 40), 0x00FF00u);
}

TEST_F(OpenGL10Driver, VertexColourArrivesAsRedGreenBlueAlpha)
{
    usePixelCoordinates();
    clearTo(0xFF000000);
    setState(RenderState::AlphaBlendEnable, 1);
    setState(RenderState::SourceBlend, static_cast<uint32_t>(BlendFactor::SourceAlpha));
    setState(RenderState::DestinationBlend, static_cast<uint32_t>(BlendFactor::InverseSourceAlpha));
    // The vertex colour 0x80FF0000 is ARGB, so it must reach OpenGL as red 255 with alpha 128.
    drawQuad(quad(0, 0, 80, 120, 0x80FF0000));
    // Red 255 at alpha 128 over black.
    const uint32_t p = pixel(40, 60);
    // Blended over black: 255 × 128/255 ≈ 128 in red, give or take one for rounding.
    EXPECT_NEAR(static_cast<int>(p >> 16), 128, 1);
    EXPECT_EQ(p & 0xFFFF, 0u);

    // The same with a normal and a texture-coordinate set between position
    // and colour and after it: the fields are found by the format.
    struct Full {
        float x, y, z;
        float nx, ny, nz;
        uint32_t colour;
        float u, v;
    };
    setState(RenderState::AlphaBlendEnable, 0);
    const Full full[4] = {{80, 0, 0, 0, 0, 1, 0xFF0000FF, 0, 0},
                          {160, 0, 0, 0, 0, 1, 0xFF0000FF, 1, 0},
                          {80, 120, 0, 0, 0, 1, 0xFF0000FF, 0, 1},
                          {160, 120, 0, 0, 0, 1, 0xFF0000FF, 1, 1}};
    // Position, normal, diffuse colour and one texture-coordinate set. The colour sits at byte 24,
    // after six floats, and the coordinates follow it.
    driver_->drawPrimitiveUP(kVertexPosition | kVertexNormal | kVertexDiffuse | (1u << kVertexTexCoordShift),
                             PrimitiveType::TriangleStrip, 2, full, sizeof(Full));
    EXPECT_EQ(pixel(120, 60), 0x0000FFu);
    GLfloat texCoord[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
    // The last vertex's coordinates (1, 1) are the current ones, so the texture coordinates were
    // read from after the colour and sent.
    EXPECT_FLOAT_EQ(texCoord[0], 1.0f);
    EXPECT_FLOAT_EQ(texCoord[1], 1.0f);
}

TEST_F(OpenGL10Driver, TexturedPrimitivesAreLeftOutRatherThanDrawnFlat)
{
    usePixelCoordinates();
    clearTo(0xFF203040);
    const int32_t size[2] = {kWidth, kHeight};
    auto* target = new RenderTarget(size);
    // The frame's last step: the game's target over the whole back buffer
    // in white, textured with the target.
    const TexturedVertex v[4] = {{-0.5f, -0.5f, 0, 0xFFFFFFFF, 0, 0},
                                 {kWidth - 0.5f, -0.5f, 0, 0xFFFFFFFF, 1, 0},
                                 {-0.5f, kHeight - 0.5f, 0, 0xFFFFFFFF, 0, 1},
                                 {kWidth - 0.5f, kHeight - 0.5f, 0, 0xFFFFFFFF, 1, 1}};
    driver_->setTexture(1, target);
    driver_->drawPrimitiveUP(0x25, PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex));
    // Only stage 1 is bound and only stage 0 counts, so the quad draws untextured in its white
    // vertex colour.
    EXPECT_EQ(pixel(80, 60), 0xFFFFFFu) << "only stage 0 is sampled";
    clearTo(0xFF203040);
    driver_->setTexture(0, target);
    // With stage 0 bound, the whole textured draw is skipped and the background shows through.
    driver_->drawPrimitiveUP(0x25, PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex));
    EXPECT_EQ(pixel(80, 60), 0x203040u);
    // Untextured drawing goes on meanwhile once the stage is unbound.
    driver_->setTexture(0, nullptr);
    drawQuad(quad(0, 0, 20, 20, 0xFFFFFF00));
    EXPECT_EQ(pixel(10, 10), 0xFFFF00u);
    // The reference-counted target is released, not deleted.
    target->release();
}

TEST_F(OpenGL10Driver, ModelViewIsWorldTimesView)
{
    // The world scales x by 2 and y by 3.
    Matrix4 world{};
    world.m[0] = 2.0f;
    world.m[5] = 3.0f;
    world.m[10] = 1.0f;
    world.m[15] = 1.0f;
    const Matrix4 view = translation(5.0f, 7.0f);
    driver_->setTransform(TransformType::World, &world);
    driver_->setTransform(TransformType::View, &view);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Row vectors: (1, 1) scales to (2, 3), then moves by (5, 7).
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 3.0f);
    EXPECT_FLOAT_EQ(m[12], 5.0f);
    EXPECT_FLOAT_EQ(m[13], 7.0f);

    // Texture 0 has its own matrix, texture stages 1 to 3 none: a reset of
    // one of them leaves the current matrix alone.
    const Matrix4 shift = translation(0.25f, 0.5f);
    // The Texture0 transform goes into OpenGL's texture matrix.
    driver_->setTransform(TransformType::Texture0, &shift);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.25f);
    const Matrix4 projection = pixelProjection(kWidth, kHeight);
    driver_->setTransform(TransformType::Projection, &projection);
    driver_->setTransform(TransformType::Texture2, &shift);
    driver_->resetTransform(TransformType::Texture1);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 2.0f / kWidth);
    EXPECT_FLOAT_EQ(m[12], -1.0f);
    // A reset loads identity into the matching matrix.
    driver_->resetTransform(TransformType::Projection);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    driver_->resetTransform(TransformType::Texture0);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.0f);
}

TEST_F(OpenGL10Driver, ResetWorldIsNotMultipliedIntoTheNextView)
{
    // A text label moves the world; the next sprite resets it and sets
    // the camera's view, all through the video module.
    const Matrix4 labelAt = translation(40.0f, 0.0f);
    const Matrix4 view = translation(1.0f, 2.0f);
    setTransform(TransformType::World, labelAt);
    // Once the world is reset, the model-view is the view alone: (1, 2), not (41, 2).
    resetTransform(TransformType::World);
    setTransform(TransformType::View, view);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);

    // The same for the view: after its reset only the world is left.
    resetTransform(TransformType::View);
    setTransform(TransformType::World, translation(3.0f, 0.0f));
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 3.0f);
    EXPECT_FLOAT_EQ(m[13], 0.0f);

    // Drawn: a quad placed after the label lands where it was asked.
    usePixelCoordinates();
    clearTo(0xFF000000);
    setTransform(TransformType::World, labelAt);
    resetTransform(TransformType::World);
    // A zero translation as the view makes the model-view identity again for the drawn check.
    setTransform(TransformType::View, translation(0.0f, 0.0f));
    drawQuad(quad(0, 0, 20, 20, 0xFFFFFFFF));
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFu);
    // If the label's shift of 40 had survived, the quad would have landed at x 40 to 60 and
    // covered (50, 10).
    EXPECT_EQ(pixel(50, 10), 0x000000u);
}

TEST_F(OpenGL10Driver, ResourcesAreAcceptedWithoutAnythingMade)
{
    const int32_t size[2] = {8, 8};
    auto* target = new RenderTarget(size);
    // Registration succeeds, but no handle is assigned, and any non-null texture counts as
    // registered.
    EXPECT_TRUE(driver_->registerTexture(target));
    EXPECT_EQ(target->handle(), VideoObject::kUnregistered);
    EXPECT_TRUE(driver_->isTextureRegistered(target));
    // Null is refused by every register and query call.
    EXPECT_FALSE(driver_->registerTexture(nullptr));
    EXPECT_FALSE(driver_->isTextureRegistered(nullptr));
    EXPECT_FALSE(driver_->registerVertexBuffer(nullptr));
    EXPECT_FALSE(driver_->registerIndexBuffer(nullptr));
    EXPECT_FALSE(driver_->registerDepthStencilSurface(nullptr));
    EXPECT_FALSE(driver_->isVertexBufferRegistered(nullptr));
    EXPECT_FALSE(driver_->isIndexBufferRegistered(nullptr));
    EXPECT_FALSE(driver_->isDepthStencilSurfaceRegistered(nullptr));
    std::vector<Texture*> textures;
    driver_->listTextures(textures);
    // The driver keeps no list, so nothing comes back.
    EXPECT_TRUE(textures.empty());
    driver_->unregisterTexture(target);
    EXPECT_TRUE(driver_->isTextureRegistered(target));
    // Unregistering takes and drops no reference, so the count is still the creator's single one.
    EXPECT_EQ(target->count(), 1);
    target->release();

    DisplayMode mode{1, 2, 3, Format::D16};
    // Neither display-mode query writes the mode, so it keeps the values it was given.
    driver_->getCurrentDisplayMode(&mode);
    driver_->getDisplayMode(0, &mode);
    EXPECT_EQ(mode.width, 1u);
    EXPECT_EQ(mode.format, Format::D16);
    // The driver reports no display modes.
    EXPECT_EQ(driver_->getDisplayModeCount(), 0u);
}

} // namespace
