// The 2D camera: construction, the look-at frame and pixels in clip space.
#include "engine/video/Camera2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace velmara;
using namespace velmara::video;

// The row vector (x, y, z, 1) times m.
void transform(const Matrix4& m, float x, float y, float z, float out[4])
{
    // Column c of the result is the dot product of (x, y, z, 1) with column c of m, so a
    // translation stored in row 3 is added in full; with the identity, out is (x, y, z, 1).
    for (int c = 0; c < 4; ++c)
        out[c] = x * m.at(0, c) + y * m.at(1, c) + z * m.at(2, c) + m.at(3, c);
}

bool isIdentity(const Matrix4& m)
{
    // The comparison is exact, so a value that is off by any rounding error fails the check.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.at(r, c) != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

TEST(Camera2DTest, ConstructorsStartFromIdentity)
{
    Camera2D plain;
    EXPECT_TRUE(isIdentity(plain.frame));
    EXPECT_TRUE(isIdentity(plain.view));
    EXPECT_TRUE(isIdentity(plain.projection));
    EXPECT_TRUE(isIdentity(plain.viewProjection));
    // Eye from the position row, target one z axis further.
    EXPECT_EQ(plain.eye[2], 0.0f);
    EXPECT_EQ(plain.target[2], 1.0f);

    // The arguments are the near and far planes; the viewport stays 0 x 0 and the projection stays
    // at identity until setOrthographic builds it.
    Camera2D planes(0.0f, 1.0f);
    EXPECT_EQ(planes.viewportWidth, 0.0f);
    EXPECT_EQ(planes.viewportHeight, 0.0f);
    EXPECT_EQ(planes.projection.at(3, 3), 1.0f);
    EXPECT_EQ(planes.farPlane, 1.0f);

    planes.setViewportSize(10.0f, 20.0f);
    EXPECT_EQ(planes.viewportWidth, 10.0f);
    EXPECT_TRUE(isIdentity(planes.projection));  // stored, not rebuilt
}

TEST(Camera2DTest, PixelsReachClipSpace)
{
    Camera2D camera(0.0f, 1.0f);
    const float w = 1366.0f, h = 768.0f;
    camera.eye[0] = camera.target[0] = w / 2;
    camera.eye[1] = camera.target[1] = h / 2;
    camera.eye[2] = 0.0f;
    camera.target[2] = 1.0f;
    camera.setViewportSize(w, h);
    // setOrthographic uses the viewport stored just before, so the size must be set first.
    camera.setOrthographic();

    // Scaling x by 2 / 1366 spreads the viewport width over the two clip units from -1 to 1; the
    // negative y scale turns pixel rows, which grow downwards, into clip y, which grows upwards.
    EXPECT_EQ(camera.projection.at(0, 0), 2.0f / w);
    EXPECT_EQ(camera.projection.at(1, 1), -2.0f / h);
    EXPECT_EQ(camera.projection.at(2, 2), 1.0f);
    EXPECT_EQ(camera.projection.at(3, 2), 0.0f);
    EXPECT_EQ(camera.projection.at(3, 3), 1.0f);
    // The frame carries the eye position in its translation row, and the view, its inverse,
    // carries the negated position.
    EXPECT_EQ(camera.frame.at(3, 0), w / 2);
    EXPECT_EQ(camera.view.at(3, 0), -w / 2);
    EXPECT_EQ(camera.view.at(3, 1), -h / 2);

    // The last two points lie outside the viewport and show that nothing is clamped: for example
    // (-50, 2000) gives x = (-50 - 683) * 2 / 1366 and y = -(2000 - 384) * 2 / 768, both outside
    // -1..1.
    const float points[][2] = {{0, 0}, {w, h}, {w / 2, h / 2}, {100, 700}, {-50, 2000}};
    for (const auto& p : points) {
        float clip[4];
        transform(camera.viewProjection, p[0], p[1], 0.5f, clip);
        EXPECT_FLOAT_EQ(clip[0], (p[0] - w / 2) * 2 / w) << p[0] << ", " << p[1];
        EXPECT_FLOAT_EQ(clip[1], -(p[1] - h / 2) * 2 / h) << p[0] << ", " << p[1];
        EXPECT_FLOAT_EQ(clip[2], 0.5f);
        EXPECT_FLOAT_EQ(clip[3], 1.0f);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(camera.viewProjection.m[i], camera.viewProjectionCopy.m[i]);
}

// The planes 2 and 6 give a z scale of 1 / (6 - 2) = 0.25 and an offset of -2 / 4 = -0.5, so z = 2
// maps to 0 and z = 6 maps to 1.
TEST(Camera2DTest, DepthPlanesScaleZ)
{
    Camera2D camera(2.0f, 6.0f);
    camera.setViewportSize(100.0f, 100.0f);
    camera.setOrthographic();
    EXPECT_EQ(camera.projection.at(2, 2), 0.25f);
    EXPECT_EQ(camera.projection.at(3, 2), -0.5f);
}

TEST(Camera2DTest, TargetOnTheEyeFallsBackToTheZAxis)
{
    // A zero view direction cannot be normalised: the z axis stands in, so
    // the frame stays invertible instead of filling with NaN.
    Camera2D camera(0.0f, 1.0f);
    camera.eye[0] = camera.target[0] = 5.0f;
    camera.eye[2] = camera.target[2] = 0.0f;
    camera.setViewportSize(10.0f, 10.0f);
    camera.setOrthographic();
    // A 1 in the frame's (2, 2) cell shows the forward axis fell back to +z.
    EXPECT_EQ(camera.frame.at(2, 2), 1.0f);
    for (float value : camera.viewProjection.m)
        EXPECT_FALSE(std::isnan(value));
}

} // namespace
