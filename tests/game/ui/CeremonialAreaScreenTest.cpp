// Whether the ceremonial area has statue progress to show: best results
// per group of 16 levels against the statues already shown.
#include "game/app/Profiles.h"
#include "game/ui/CeremonialAreaScreen.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

class StatueProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_profiles.clear();
        g_profiles.resize(2);
        for (Profile& profile : g_profiles)
            profile.reset();
        g_currentProfileIndex = 1;
    }
    void TearDown() override
    {
        g_profiles.clear();
        g_currentProfileIndex = 0;
    }
    Profile& current() { return g_profiles[1]; }
};

TEST_F(StatueProgress, NothingToShowWithoutAProfileOrWithoutBestResults)
{
    EXPECT_FALSE(statuesCompleted());
    current().levelResults[3] = 4;  // won, but not with the best result
    EXPECT_FALSE(statuesCompleted());
    g_profiles.clear();
    EXPECT_FALSE(statuesCompleted());
}

TEST_F(StatueProgress, ABestResultNotYetShownInItsGroupCounts)
{
    current().levelResults[16 + 5] = 5;  // group 1
    EXPECT_TRUE(statuesCompleted());
    current().statueStages[1] = 1;
    EXPECT_FALSE(statuesCompleted());
    // Another profile's progress is not the current one's.
    g_profiles[0].levelResults[63] = 5;
    EXPECT_FALSE(statuesCompleted());
    current().levelResults[63] = 5;  // the last level of group 3
    EXPECT_TRUE(statuesCompleted());
    current().statueStages[3] = 1;
    EXPECT_FALSE(statuesCompleted());
    // A shown count above the best results is a difference too.
    current().statueStages[0] = 2;
    EXPECT_TRUE(statuesCompleted());
}

} // namespace
