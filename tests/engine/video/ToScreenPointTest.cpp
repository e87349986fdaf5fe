// Back-buffer pixels through the screen quad into target pixels.
#include "engine/video/RenderTarget.h"
#include "engine/video/ToScreenPoint.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace velmara::video;

// The quad over a back buffer of width x height with coordinates 0 to 1.
ScreenQuad uprightQuad(int32_t width, int32_t height, Texture* texture)
{
    return ScreenQuad{{{0, 0, 0.0f, 0.0f}, {width, 0, 1.0f, 0.0f}, {0, height, 0.0f, 1.0f}, {width, height, 1.0f, 1.0f}},
                      texture};
}

class ToScreenPointTest : public ::testing::Test {
protected:
    void TearDown() override { g_screenQuad = nullptr; }

    const int32_t m_targetSize[2] = {1366, 768};
    RenderTarget m_target{m_targetSize};
};

TEST_F(ToScreenPointTest, UprightQuadScalesByTheSizeRatio)
{
    const ScreenQuad quad = uprightQuad(1920, 1080, &m_target);
    const Point points[] = {{0, 0}, {960, 540}, {1919, 1079}, {100, 1000}, {1500, 7}, {333, 777}};
    for (const Point p : points) {
        const Point got = toScreenPoint(quad, p);
        // The fast square root may leave a ratio a hair below the exact one.
        EXPECT_NEAR(got.x, p.x * 1366 / 1920, 1) << p.x << "," << p.y;
        EXPECT_NEAR(got.y, p.y * 768 / 1080, 1) << p.x << "," << p.y;
    }
    const Point corner = toScreenPoint(quad, {1920, 1080});
    EXPECT_EQ(corner.x, 1366);
    EXPECT_EQ(corner.y, 768);
}

TEST_F(ToScreenPointTest, QuadSmallerThanTheWindowAndPartOfTheTexture)
{
    // Letterboxed: the target covers x 100..500 and y 50..250 and shows
    // the right half of its texture.
    const ScreenQuad quad{{{100, 50, 0.5f, 0.0f}, {500, 50, 1.0f, 0.0f}, {100, 250, 0.5f, 1.0f}, {500, 250, 1.0f, 1.0f}},
                          &m_target};
    const Point topLeft = toScreenPoint(quad, {100, 50});
    EXPECT_EQ(topLeft.x, 683);
    EXPECT_EQ(topLeft.y, 0);
    const Point middle = toScreenPoint(quad, {300, 150});
    EXPECT_NEAR(middle.x, 1024, 1);
    EXPECT_NEAR(middle.y, 384, 1);
}

TEST_F(ToScreenPointTest, PointsBeyondAnEdgeComeBackMirrored)
{
    // Lengths are unsigned, so left of the quad reads as right of its edge.
    const ScreenQuad quad = uprightQuad(1000, 1000, &m_target);
    const Point outside = toScreenPoint(quad, {-100, 500});
    const Point inside = toScreenPoint(quad, {100, 500});
    EXPECT_EQ(outside.x, inside.x);
    EXPECT_EQ(outside.y, inside.y);
}

TEST_F(ToScreenPointTest, DegenerateQuadsAndMissingTextureGiveOrigin)
{
    ScreenQuad flat = uprightQuad(1000, 1000, &m_target);
    flat.corners[2].y = 0;  // left edge without height
    EXPECT_EQ(toScreenPoint(flat, {10, 10}).x, 0);
    EXPECT_EQ(toScreenPoint(flat, {10, 10}).y, 0);

    ScreenQuad collapsed = uprightQuad(1000, 1000, &m_target);
    collapsed.corners[1].x = 0;  // both edges on one line
    collapsed.corners[3].x = 0;
    EXPECT_EQ(toScreenPoint(collapsed, {10, 10}).x, 0);

    const ScreenQuad untextured = uprightQuad(1000, 1000, nullptr);
    EXPECT_EQ(toScreenPoint(untextured, {10, 10}).x, 0);
}

TEST_F(ToScreenPointTest, FarAwayPointsStayDefined)
{
    const ScreenQuad quad = uprightQuad(1920, 1080, &m_target);
    const Point far = toScreenPoint(quad, {INT32_MIN, INT32_MAX});
    EXPECT_GE(far.x, 0);
    EXPECT_GE(far.y, 0);
}

TEST_F(ToScreenPointTest, GlobalQuadIsUsedOnceTheGameSetsIt)
{
    EXPECT_EQ(toScreenPoint(Point{640, 360}).x, 640);
    const ScreenQuad quad = uprightQuad(683, 384, &m_target);
    g_screenQuad = &quad;
    const Point got = toScreenPoint(Point{683, 384});
    EXPECT_EQ(got.x, 1366);
    EXPECT_EQ(got.y, 768);
}

} // namespace
