/*
 * Tests the math helpers, Vector2, and the 3 by 3 and 4 by 4 matrices. It checks exact results
 * where the helpers give them, error limits elsewhere, and how zero, negative, infinite and NaN
 * inputs are handled. Matrix inversion must return false and leave a singular matrix unchanged.
 * Matrix4::multiply computes its second argument times its first and may write into one of its
 * inputs.
 */
#include "engine/core/Math.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace velmara;

TEST(Math, FastInvSqrtValues)
{
    // Powers of four come back exact; zero and negative inputs give 0.
    EXPECT_EQ(math::fastInvSqrt(4.0f), 0.5f);
    EXPECT_EQ(math::fastInvSqrt(0.25f), 2.0f);
    EXPECT_NEAR(math::fastInvSqrt(2.0f), 0.707104f, 1e-6f);
    EXPECT_EQ(math::fastInvSqrt(0.0f), 0.0f);
    EXPECT_EQ(math::fastInvSqrt(-3.0f), 0.0f);
    // Multiplying by 1.7 covers twelve orders of magnitude, and every result must be within a
    // relative error of 1e-4.
    for (float x = 1e-6f; x < 1e6f; x *= 1.7f) {
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_LT(std::fabs(math::fastInvSqrt(x) - exact) / exact, 1e-4f) << x;
    }
    EXPECT_EQ(math::sqrtOf(0), 0.0f);
    EXPECT_EQ(math::sqrtOf(-9), 0.0f);
    EXPECT_NEAR(math::sqrtOf(9), 3.0f, 1e-4f);
    EXPECT_EQ(math::sqrtOfFloat(-1.0f), 0.0f);
    EXPECT_NEAR(math::sqrtOfFloat(16.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(math::log10(1000.0f), 3.0f, 1e-4f);
}

// floorOf stands in for std::floor where vertices land on whole pixels: any
// other value would move a sprite's edge by a pixel.
TEST(Math, FloorOfIsStdFloorForEveryKindOfFloat)
{
    // The list holds zeros of both signs, halves just below 2^22 and 2^23, 2^23 and the float
    // after it, the largest float below 2^31, -2^31, huge values, the smallest denormals and both
    // infinities.
    const float special[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.99999994f, -0.99999994f, 1e-30f, -1e-30f,
                             2147483520.0f, -2147483648.0f, 4194303.5f, -4194303.5f, 8388607.5f, -8388607.5f,
                             8388608.0f, -8388608.0f, 8388609.0f, 1e20f, -1e20f, 3.4e38f, -3.4e38f,
                             std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float x : special) {
        // A zero comes back as a zero; -0 may lose its sign.
        EXPECT_EQ(math::floorOf(x), std::floor(x)) << x;
    }
    EXPECT_TRUE(std::isnan(math::floorOf(std::numeric_limits<float>::quiet_NaN())));
    // Steps of 1/1024 between -4 and 4 with the floats on either side of
    // each, and a sweep of larger ones on both sides of 2^23, where floats
    // stop having fractions.
    for (int i = -4096; i <= 4096; ++i) {
        const float step = static_cast<float>(i) / 1024.0f;
        for (float x : {std::nextafter(step, -5.0f), step, std::nextafter(step, 5.0f)})
            ASSERT_EQ(math::floorOf(x), std::floor(x)) << x;
    }
    // nextafter adds one more float to each step, so x always grows; ASSERT stops at the first
    // mismatch.
    for (float x = 4.0f; x < 1e9f; x = std::nextafter(x * 1.0001f, 2e9f)) {
        ASSERT_EQ(math::floorOf(x), std::floor(x)) << x;
        ASSERT_EQ(math::floorOf(-x), std::floor(-x)) << -x;
    }
}

TEST(Math, Atan2Quadrants)
{
    // The arguments are y then x: a tiny positive y over x = -1 gives pi, and a tiny negative y
    // over x = 0 gives 0.
    EXPECT_EQ(math::atan2(1e-8f, -1.0f), 3.1415927f);
    EXPECT_EQ(math::atan2(0.0f, 5.0f), 0.0f);
    EXPECT_EQ(math::atan2(-1e-8f, 0.0f), 0.0f);
    EXPECT_NEAR(math::atan2(1.0f, 0.0f), 1.5707964f, 1e-6f);
    EXPECT_NEAR(math::atan2(-1.0f, -1.0f), -3.0f * 3.1415927f / 4.0f, 1e-6f);
    EXPECT_NEAR(math::atan2(1.0f, -1.0f), 3.0f * 3.1415927f / 4.0f, 1e-6f);
    EXPECT_NEAR(math::atan2(-1.0f, 2.0f), std::atan2(-1.0f, 2.0f), 1e-6f);
    EXPECT_NEAR(math::atan2(3.0f, 1.0f), std::atan2(3.0f, 1.0f), 1e-6f);
}

TEST(Math, ByteAlphaTruncatesAndClamps)
{
    uint8_t alpha = 77;
    // The alpha is the value times 255, truncated: 0.999 gives 254.745, so 254, and 0.003 gives
    // 0.765, so 0. Values above 1 become 255, and values below 0 and NaN become 0.
    setByteAlpha(alpha, 0.999f);
    EXPECT_EQ(alpha, 254);
    setByteAlpha(alpha, 1.5f);
    EXPECT_EQ(alpha, 255);
    setByteAlpha(alpha, -0.2f);
    EXPECT_EQ(alpha, 0);
    setByteAlpha(alpha, 0.003f);
    EXPECT_EQ(alpha, 0);
    setByteAlpha(alpha, NAN);
    EXPECT_EQ(alpha, 0);

    struct Fading {
        int other;
        uint8_t alpha;
    } object{5, 0};
    // The pointer overload writes the object's alpha member: 0.5 times 255 is 127.5, which
    // truncates to 127.
    setByteAlpha(&object, 0.5f);
    EXPECT_EQ(object.alpha, 127);
}

TEST(Math, ClampUnitHoldsToZeroOneAndNaNToZero)
{
    EXPECT_EQ(math::clampUnit(0.25f), 0.25f);
    EXPECT_EQ(math::clampUnit(1.0f), 1.0f);
    EXPECT_EQ(math::clampUnit(1.0001f), 1.0f);
    EXPECT_EQ(math::clampUnit(INFINITY), 1.0f);
    EXPECT_EQ(math::clampUnit(-0.5f), 0.0f);
    EXPECT_EQ(math::clampUnit(-INFINITY), 0.0f);
    EXPECT_EQ(math::clampUnit(NAN), 0.0f);
}

TEST(Vector2, LerpAndRotate)
{
    Vector2 out{};
    const Vector2 from{0.0f, 0.0f};
    const Vector2 to{2.0f, 4.0f};
    Vector2::lerp(to, from, out, 0.5f);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 2.0f);
    const Vector2 odd{0.1f, 0.3f};
    // A t outside 0..1 is held at the ends: -3 gives the second argument exactly and 7 gives the
    // first, so the first argument is the end reached at t = 1.
    Vector2::lerp(to, odd, out, -3.0f);
    EXPECT_EQ(out.x, odd.x);
    EXPECT_EQ(out.y, odd.y);
    Vector2::lerp(odd, from, out, 7.0f);
    EXPECT_EQ(out.x, odd.x);
    EXPECT_EQ(out.y, odd.y);

    Vector2 v{1.0f, 0.0f};
    // A positive angle turns counterclockwise: rotating (1, 0) by pi/2 gives (0, 1).
    Vector2::rotate(v, 1.5707964f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
}

Matrix4 sample4()
{
    return Matrix4{{2, 1, 0, 3, 0, 1, 4, 1, 5, 0, 1, 2, 1, 3, 0, 1}};
}

TEST(Matrix4, InverseGivesIdentityAndSingularStaysUnchanged)
{
    const Matrix4 m = sample4();
    Matrix4 inv = m;
    ASSERT_TRUE(inv.inverse());
    Matrix4 product{};
    Matrix4::multiply(m, inv, product);
    // Indices 0, 5, 10 and 15 are the diagonal of the flat 16-float array.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;

    Matrix4 singular = m;
    // Setting the entries (2, c) equal to (0, c) makes two rows equal, so the determinant is 0.
    for (int c = 0; c < 4; ++c)
        singular.at(2, c) = singular.at(0, c);
    const Matrix4 before = singular;
    EXPECT_FALSE(singular.inverse());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(singular.m[i], before.m[i]);
}

TEST(Matrix4, MultiplyIsBTimesAAndMayAlias)
{
    Matrix4 a{};
    Matrix4 b{};
    a.at(0, 1) = 1.0f; // a maps row 0 into column 1
    for (int i = 0; i < 4; ++i)
        b.at(i, i) = static_cast<float>(i + 2);
    Matrix4 out{};
    Matrix4::multiply(a, b, out);
    // (b * a)(0, 1) = b(0, 0) * a(0, 1); (a * b) would give 3 there.
    EXPECT_EQ(out.at(0, 1), 2.0f);
    EXPECT_EQ(out.at(1, 0), 0.0f);

    const Matrix4 m = sample4();
    Matrix4 expected{};
    Matrix4::multiply(m, m, expected);
    Matrix4 aliased = m;
    // multiply returns out, and with all three arguments the same matrix, the result must match a
    // separate output bit for bit.
    EXPECT_EQ(&Matrix4::multiply(aliased, aliased, aliased), &aliased);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(aliased.m[i], expected.m[i]);

    Matrix4 t = m;
    t.transpose();
    EXPECT_EQ(t.at(0, 3), m.at(3, 0));
    EXPECT_EQ(t.at(2, 1), m.at(1, 2));
}

TEST(Matrix3, InverseRotationAndSingular)
{
    Matrix3 r{};
    r.setRotation(0.5f);
    // setRotation puts sin at (0, 1), -sin at (1, 0) and 1 at (2, 2).
    EXPECT_EQ(r.at(0, 1), std::sin(0.5f));
    EXPECT_EQ(r.at(1, 0), -std::sin(0.5f));
    EXPECT_EQ(r.at(2, 2), 1.0f);
    EXPECT_EQ(r.at(0, 2), 0.0f);

    const Matrix3 m{{2, 0, 1, 1, 3, 0, 0, 1, 4}};
    Matrix3 inv = m;
    ASSERT_TRUE(inv.inverse());
    Matrix3 product{};
    Matrix3::multiply(m, inv, product);
    // Indices 0, 4 and 8 are the diagonal of the flat 9-float array.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product.m[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-6f) << i;

    // The first three values repeat as the next three, so the determinant is 0; m[0] and m[8] then
    // show that inverse left the matrix untouched.
    Matrix3 singular{{1, 2, 3, 1, 2, 3, 0, 1, 5}};
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular.m[0], 1.0f);
    EXPECT_EQ(singular.m[8], 5.0f);
}

} // namespace
