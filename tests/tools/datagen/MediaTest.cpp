// The generated tones: their length, their glide and how they die away.
#include "tools/datagen/Media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace datagen;

namespace {

// Sign changes of the left channel between two sample frames.
int crossings(const std::vector<int16_t>& stereo, size_t from, size_t to)
{
    int count = 0;
    for (size_t i = from + 1; i < to; ++i)
        count += (stereo[i * 2 - 2] < 0) != (stereo[i * 2] < 0);
    return count;
}

int peak(const std::vector<int16_t>& stereo, size_t from, size_t to)
{
    int loudest = 0;
    for (size_t i = from; i < to; ++i)
        loudest = std::max(loudest, std::abs(int(stereo[i * 2])));
    return loudest;
}

TEST(Sweep, GlidesUpAndDiesAwayWithinItsLength)
{
    const uint32_t rate = 8000;
    const std::vector<int16_t> rising = sweep(200.0, 800.0, 0.5, rate, 0.5, 3.0);
    ASSERT_EQ(rising.size(), 2u * 4000u);
    for (size_t i = 0; i < rising.size(); i += 2)
        ASSERT_EQ(rising[i], rising[i + 1]) << i;
    // Silent at both ends, against clicks.
    EXPECT_EQ(rising[0], 0);
    EXPECT_LE(std::abs(int(rising[rising.size() - 2])), 100);
    // Higher and quieter towards the end.
    EXPECT_GT(crossings(rising, 3000, 3800), 2 * crossings(rising, 200, 1000));
    EXPECT_GT(peak(rising, 200, 1000), 3 * peak(rising, 3000, 3800));
    EXPECT_LE(peak(rising, 0, 4000), 16384);

    // Without decay it keeps its loudness.
    const std::vector<int16_t> even = sweep(440.0, 440.0, 0.2, rate, 0.25, 0.0);
    EXPECT_NEAR(peak(even, 400, 800), 8192, 80);
    EXPECT_NEAR(peak(even, 1000, 1500), 8192, 80);
    EXPECT_TRUE(sweep(440.0, 440.0, 0.0, rate, 0.3, 1.0).empty());
    EXPECT_EQ(sweep(440.0, 440.0, 0.0005, rate, 0.3, 1.0).size(), 8u);
}

} // namespace
