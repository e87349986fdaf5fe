/*
 * Tests date conversion, CPU feature reporting and the frame counter window. The Calendar fixture
 * sets TZ to UTC around each date test and then restores the earlier zone or unsets it, so the
 * expected fields hold on any machine. The processor tests format feature bits into text and, on
 * x86-64 only, query the real cpuid. The counter test drives the global g_frameCounters by hand
 * and resets it at both ends.
 */
#include "engine/core/DateTime.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Processor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace velmara;

// Runs the calendar tests in UTC and puts the zone back afterwards.
class Calendar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setenv may invalidate the pointer getenv returned, so the old zone is copied into a
        // std::string first.
        const char* tz = std::getenv("TZ");
        hadZone_ = tz != nullptr;
        if (tz)
            zone_ = tz;
        setenv("TZ", "UTC", 1);
        // tzset makes the C library reread TZ, so the new zone takes effect for the conversions.
        tzset();
    }
    void TearDown() override
    {
        if (hadZone_)
            setenv("TZ", zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string zone_;
};

TEST_F(Calendar, EpochAndBack)
{
    const DateTime epoch = timeToDateTime(0);
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    // dayOfWeek counts from Sunday as 0, as the second date shows.
    EXPECT_EQ(epoch.dayOfWeek, 4); // a Thursday
    EXPECT_EQ(epoch.hour, 0);
    EXPECT_EQ(epoch.minute, 0);
    EXPECT_EQ(epoch.second, 0);
    EXPECT_EQ(dateTimeToTime(epoch), 0);

    // 2013-07-14 (a Sunday) 23:59:58 UTC.
    const int64_t time = 1373846398;
    const DateTime d = timeToDateTime(time);
    EXPECT_EQ(d.year, 2013);
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.dayOfWeek, 0);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.minute, 59);
    EXPECT_EQ(d.second, 58);
    EXPECT_EQ(dateTimeToTime(d), time);
}

TEST_F(Calendar, UnconvertibleTimeGivesZeroRecord)
{
    // A time too large to convert yields zero year, month and day.
    const DateTime d = timeToDateTime(INT64_MAX);
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.day, 0);
}

TEST(Processor, FeatureText)
{
    char text[64];
    formatCpuFeatures(kCpuMMX | kCpuSSE | kCpuSSE2, text, sizeof(text));
    EXPECT_STREQ(text, "MMX SSE SSE2");
    formatCpuFeatures(0, text, sizeof(text));
    EXPECT_STREQ(text, "");
    // 0x3FF sets the ten lowest bits, one per name in the order listed. Names are joined by single
    // spaces with none trailing.
    formatCpuFeatures(0x3FF, text, sizeof(text));
    EXPECT_STREQ(text, "MMX SSE SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 SSE4a AES AVX");
    formatCpuFeatures(kCpuSSE4a | kCpuAVX, text, sizeof(text));
    EXPECT_STREQ(text, "SSE4a AVX");
    // A short text keeps the whole names that fit.
    char small[9];
    // A 9-byte buffer holds 8 characters plus the terminator. "MMX SSE" is 7, and adding " SSE2"
    // would make 12, so the text stops at the last whole name.
    formatCpuFeatures(0x3FF, small, sizeof(small));
    EXPECT_STREQ(small, "MMX SSE");
}

TEST(Processor, DetectsTheBaselineOfThisMachine)
{
#if defined(__x86_64__)
    detectCpuFeatures();
    const uint32_t baseline = kCpuMMX | kCpuSSE | kCpuSSE2;
    EXPECT_EQ(g_cpuFeatures & baseline, baseline);
    // No bit outside the ten known ones is ever set.
    EXPECT_EQ(g_cpuFeatures & ~0x3FFu, 0u);
    uint32_t regs[4];
    cpuid(0, regs);
    EXPECT_GE(regs[0], 1u);
    // A leaf far above the maximum reads as zeros.
    cpuid(0x7FFFFFFFu, regs);
    EXPECT_EQ(regs[0] | regs[1] | regs[2] | regs[3], 0u);
#else
    GTEST_SKIP() << "cpuid exists only on x86";
#endif
}

TEST(FrameCounters, WindowOf32Frames)
{
    g_frameCounters = FrameCounters{};
    g_frameCounters.count = 1;
    FrameCounter& c = g_frameCounters.records[0];
    // Each update adds value to sum, tracks the maximum and copies value and secondValue to
    // lastValue and lastSecondValue before zeroing them. Frames 1 to 31 give 30 ones plus a 9, so
    // the sum is 39.
    for (int frame = 1; frame <= 31; ++frame) {
        c.value = frame == 5 ? 9 : 1;
        c.secondValue = 3;
        updateFrameCounters();
        EXPECT_EQ(c.value, 0u);
        EXPECT_EQ(c.secondValue, 0u);
    }
    EXPECT_EQ(c.sum, 39u);
    EXPECT_EQ(c.maximum, 9u);
    EXPECT_EQ(c.lastValue, 1u);
    EXPECT_EQ(c.lastSecondValue, 3u);
    EXPECT_EQ(c.average, 0.0f);

    c.value = 1;
    // The 32nd update closes the window: average becomes (39 + 1) / 32, sum restarts at 0, and
    // maximum restarts at this frame's value.
    updateFrameCounters();
    EXPECT_EQ(g_frameCounters.frame, 32u);
    EXPECT_EQ(c.average, 40.0f / 32.0f);
    EXPECT_EQ(c.sum, 0u);
    EXPECT_EQ(c.maximum, 1u); // reset to the closing frame's value

    for (int frame = 0; frame < 32; ++frame) {
        c.value = 1;
        updateFrameCounters();
    }
    EXPECT_EQ(c.average, 1.0f);
    EXPECT_EQ(c.sum, 0u);
    g_frameCounters = FrameCounters{};
}

} // namespace
