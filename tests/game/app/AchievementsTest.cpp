/*
 * Tests the achievement checks on the current profile. isAchievementEarned judges one id from 1 to
 * 52 against the profile's counters, its signed level results and, for a few ids, the running
 * level's stock. updateAchievements awards at most one unearned id per call, lowest first, and
 * returns its zero-based element or -1. It awards nothing while a notice gap runs, while every
 * notice slot is busy, or while the level waits for an order or its statistics are closed. Each
 * test starts from one reset profile, selected as current, and no level.
 */
#include "game/app/Achievements.h"
#include "game/app/Profiles.h"
#include "game/level/Level.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ruvo;

namespace {

// No notice gap and all four show times at zero: the notice state that lets an award through in
// these tests.
constexpr AchievementNoticesState kIdle{0.0f, {0.0f, 0.0f, 0.0f, 0.0f}};

class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A single reset profile at index 0 gives each test zeroed counters, results and
        // achievements. With no level, the stock conditions fail but awards still happen.
        g_profiles.clear();
        g_profiles.emplace_back();
        g_profiles.back().reset();
        g_currentProfileIndex = 0;
        g_level = nullptr;
    }
    void TearDown() override
    {
        // Tests allocate their level with new, so it is deleted here. Deleting null does nothing.
        delete g_level;
        g_level = nullptr;
        g_profiles.clear();
    }

    Profile& profile() { return g_profiles[0]; }

    // Earns until nothing more comes, with idle notices each frame.
    std::vector<int> earnAll()
    {
        std::vector<int> earned;
        // Stops at the first -1. Each element is the earned id less one, so a score of 100000
        // yields 0, 1, 2.
        for (int element = updateAchievements(kIdle); element >= 0; element = updateAchievements(kIdle))
            earned.push_back(element);
        return earned;
    }
};

TEST_F(AchievementsTest, ScoreThresholdsAreInclusive)
{
    // Score thresholds on counter 0 for ids 1 to 9, each met from its exact value upward: 64999
    // fails id 2 and 65000 earns it.
    const uint32_t thresholds[9] = {35000, 65000, 100000, 200000, 350000, 500000, 650000, 800000, 1000000};
    for (unsigned id = 1; id <= 9; ++id) {
        profile().counters[0] = thresholds[id - 1] - 1;
        EXPECT_FALSE(isAchievementEarned(id)) << id;
        profile().counters[0] = thresholds[id - 1];
        EXPECT_TRUE(isAchievementEarned(id)) << id;
    }
    profile().counters[0] = 34999;
    // Just below the first threshold nothing is earned, so no id is earned by an otherwise zeroed
    // profile.
    EXPECT_TRUE(earnAll().empty());
}

TEST_F(AchievementsTest, OneAchievementAFrameLowestIdFirst)
{
    // A score of 100000 meets ids 1 to 3. Each call awards only the lowest unearned one and marks
    // the profile changed.
    profile().counters[0] = 100000;
    EXPECT_EQ(updateAchievements(kIdle), 0);
    EXPECT_TRUE(profile().changed);
    EXPECT_TRUE(profile().achievements[0]);
    EXPECT_FALSE(profile().achievements[1]);
    EXPECT_EQ(updateAchievements(kIdle), 1);
    EXPECT_EQ(updateAchievements(kIdle), 2);
    EXPECT_EQ(updateAchievements(kIdle), -1);
}

TEST_F(AchievementsTest, IdsOutsideTheRangeAreNeverEarned)
{
    // Even the largest score cannot earn id 0 or 53, and with no profile nothing is judged or
    // awarded.
    profile().counters[0] = 0xFFFFFFFFu;
    EXPECT_FALSE(isAchievementEarned(0));
    EXPECT_FALSE(isAchievementEarned(53));
    g_profiles.clear();
    EXPECT_FALSE(isAchievementEarned(1));
    EXPECT_EQ(updateAchievements(kIdle), -1);
}

TEST_F(AchievementsTest, CounterConditionsMatchTheirCounters)
{
    struct Case {
        unsigned id, counter;
        uint32_t atLeast;
    };
    // Each case gives the id, the counter index and the inclusive threshold. Counters 9 to 12 each
    // drive three ids.
    const Case cases[] = {{15, 1, 200},  {21, 2, 100},  {22, 3, 100},  {23, 4, 75},    {24, 5, 30},
                          {25, 6, 500},  {26, 7, 20},   {27, 8, 100},  {28, 9, 100},   {29, 9, 200},
                          {30, 9, 500},  {31, 10, 50},  {32, 10, 150}, {33, 10, 300},  {34, 11, 50},
                          {35, 11, 125}, {36, 11, 250}, {37, 12, 250}, {38, 12, 1000}, {39, 12, 2000},
                          {40, 13, 20},  {41, 14, 7},   {42, 15, 40},  {43, 16, 25},   {44, 17, 250},
                          {45, 18, 20},  {46, 19, 100}};
    for (const Case& c : cases) {
        profile().clearCounters();
        profile().counters[c.counter] = c.atLeast - 1;
        EXPECT_FALSE(isAchievementEarned(c.id)) << c.id;
        profile().counters[c.counter] = c.atLeast;
        EXPECT_TRUE(isAchievementEarned(c.id)) << c.id;
        // Only that counter's achievements react.
        unsigned holding = 0;
        // Counting over all 52 ids after the other counters were cleared: one for a
        // single-threshold counter, up to three for a tiered one (counter 9 at 500 holds ids 28,
        // 29 and 30).
        for (unsigned id = 1; id <= 52; ++id)
            holding += isAchievementEarned(id);
        EXPECT_GE(holding, 1u);
        EXPECT_LE(holding, 3u) << c.id;
    }
}

TEST_F(AchievementsTest, LevelResultsCompareSigned)
{
    // Results at indexes 15, 31, 47, 62 and 63 drive ids 10 to 14. The -5 at index 47 fails id 12,
    // so it is not read as a huge unsigned value.
    profile().levelResults[15] = 2;
    profile().levelResults[31] = 1;
    profile().levelResults[47] = -5;
    profile().levelResults[62] = 5;
    profile().levelResults[63] = 2;
    EXPECT_TRUE(isAchievementEarned(10));
    EXPECT_FALSE(isAchievementEarned(11));
    EXPECT_FALSE(isAchievementEarned(12));
    EXPECT_TRUE(isAchievementEarned(13));
    EXPECT_TRUE(isAchievementEarned(14));

    // Ids 47 to 51 look at every result. One result of 4 still earns 47, 48 and 50 but not 49 or
    // 51, and a single -1 fails 47 and 51.
    for (int32_t& result : profile().levelResults)
        result = 5;
    profile().levelResults[40] = 4;
    EXPECT_TRUE(isAchievementEarned(47));
    EXPECT_TRUE(isAchievementEarned(48));
    EXPECT_FALSE(isAchievementEarned(49));
    EXPECT_TRUE(isAchievementEarned(50));
    EXPECT_FALSE(isAchievementEarned(51));
    profile().levelResults[40] = 5;
    profile().levelResults[0] = -1;
    EXPECT_FALSE(isAchievementEarned(47));
    EXPECT_FALSE(isAchievementEarned(51));
}

TEST_F(AchievementsTest, StockConditionsNeedARunningLevel)
{
    // Maxed counters show that ids 16 to 20 depend on stock only; without a running level none of
    // them is earned.
    for (uint32_t& counter : profile().counters)
        counter = 0xFFFFFFFFu;
    for (unsigned id = 16; id <= 20; ++id)
        EXPECT_FALSE(isAchievementEarned(id)) << id;

    g_level = new Level;
    g_level->state = kLevelRunning;
    // rock, wood, food, sandal, mana one below each threshold.
    const uint32_t below[5] = {4999, 3499, 4999, 1499, 9999};
    for (unsigned i = 0; i < 5; ++i)
        g_level->stock[i] = below[i];
    for (unsigned id = 16; id <= 20; ++id)
        EXPECT_FALSE(isAchievementEarned(id)) << id;
    // Each stock reaching its threshold earns one id: food 5000 gives 16, rock 5000 gives 17,
    // sandal 1500 gives 18, mana 10000 gives 19, wood 3500 gives 20.
    g_level->stock[2] = 5000;
    EXPECT_TRUE(isAchievementEarned(16));
    g_level->stock[0] = 5000;
    EXPECT_TRUE(isAchievementEarned(17));
    g_level->stock[3] = 1500;
    EXPECT_TRUE(isAchievementEarned(18));
    g_level->stock[4] = 10000;
    EXPECT_TRUE(isAchievementEarned(19));
    g_level->stock[1] = 3500;
    EXPECT_TRUE(isAchievementEarned(20));
}

TEST_F(AchievementsTest, NothingWhileTheLevelWaitsOrIsClosed)
{
    profile().counters[0] = 35000;
    g_level = new Level;
    // Awards wait while the level waits for an order or its statistics are closed, and resume once
    // the statistics are shown.
    g_level->state = kLevelWaitingForOrder;
    EXPECT_EQ(updateAchievements(kIdle), -1);
    g_level->state = kLevelStatisticsClosed;
    EXPECT_EQ(updateAchievements(kIdle), -1);
    EXPECT_FALSE(profile().achievements[0]);
    g_level->state = kLevelStatisticsShown;
    EXPECT_EQ(updateAchievements(kIdle), 0);
}

TEST_F(AchievementsTest, NoticesHoldTheCheckBack)
{
    profile().counters[0] = 35000;
    // A running gap of 0.25 blocks awards, and so do four busy show times. Freeing the last slot
    // lets the award through.
    AchievementNoticesState gap{0.25f, {0.0f, 0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(updateAchievements(gap), -1);
    AchievementNoticesState full{0.0f, {1.0f, 0.5f, 2.0f, 0.01f}};
    EXPECT_EQ(updateAchievements(full), -1);
    EXPECT_FALSE(profile().achievements[0]);
    full.showTimes[3] = 0.0f;
    EXPECT_EQ(updateAchievements(full), 0);
}

TEST_F(AchievementsTest, TheLastComesInAFrameOfItsOwn)
{
    // With the first fifty held and every result at 5, element 50 comes alone and element 51 only
    // on the next call.
    for (unsigned element = 0; element < 50; ++element)
        profile().achievements[element] = true;
    for (int32_t& result : profile().levelResults)
        result = 5;
    profile().changed = false;
    EXPECT_EQ(updateAchievements(kIdle), 50);
    EXPECT_TRUE(profile().changed);
    EXPECT_EQ(updateAchievements(kIdle), 51);
    EXPECT_EQ(updateAchievements(kIdle), -1);
}

TEST_F(AchievementsTest, CounterCopiesRoundTrip)
{
    uint32_t source[Profile::kCounterCount];
    // Distinct values per counter (0x02020202 for counter 1), so a shifted or partial copy would
    // fail.
    for (unsigned i = 0; i < Profile::kCounterCount; ++i)
        source[i] = 0x01010101u * (i + 1);
    profile().setCounters(source);
    uint32_t copy[Profile::kCounterCount] = {};
    profile().copyCounters(copy);
    for (unsigned i = 0; i < Profile::kCounterCount; ++i)
        EXPECT_EQ(copy[i], source[i]);
    profile().clearCounters();
    profile().copyCounters(copy);
    for (uint32_t value : copy)
        EXPECT_EQ(value, 0u);
}

} // namespace
