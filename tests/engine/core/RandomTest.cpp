#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara::math;

TEST(Random, FirstDrawsFromSeedZero)
{
    setRandomSeed(0);
    EXPECT_FLOAT_EQ(randomFloat(), 2531011.0f / 8388608.0f);
    EXPECT_EQ(g_randomSeed, 2531011u);
    randomFloat();
    EXPECT_EQ(g_randomSeed, 505908858u);
    randomFloat();
    EXPECT_EQ(g_randomSeed, 3539360597u);

    setRandomSeed(0);
    EXPECT_EQ(randomInt(100), 38u);
    // Both kinds of draw advance one stream.
    EXPECT_EQ(randomInt(65536), 505908858u >> 16);
    EXPECT_FLOAT_EQ(randomFloat(), static_cast<float>(3539360597u & 0x7FFFFF) / 8388608.0f);
}

TEST(Random, FloatStaysBelowOneAndReachesZero)
{
    // The state whose successor has all low 23 bits set gives the largest value.
    // Solve seed * 214013 + 2531011 = 0x7FFFFF (mod 2^32) by the inverse multiplier.
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    setRandomSeed((0x007FFFFFu - 2531011u) * inverse);
    const float top = randomFloat();
    EXPECT_LT(top, 1.0f);
    EXPECT_EQ(top, 1.0f - 1.0f / 8388608.0f);

    setRandomSeed((0x00800000u - 2531011u) * inverse);
    EXPECT_EQ(randomFloat(), 0.0f);
}

TEST(Random, IntegerOfZeroCountIsZeroAndStillAdvances)
{
    setRandomSeed(0);
    EXPECT_EQ(randomInt(0), 0u);
    EXPECT_EQ(g_randomSeed, 2531011u);
    EXPECT_EQ(randomInt(1), 0u);
}

} // namespace
