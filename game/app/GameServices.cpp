// The splash logos, the scenario queue and the achievement check as the
// game step calls them.
#include "game/app/GameServices.h"

#include "game/app/Achievements.h"
#include "game/app/SplashShower.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"

namespace ruvo {

void createSplashShower()
{
    delete g_splashShower;
    g_splashShower = new SplashShower();
}

void deleteSplashShower()
{
    delete g_splashShower;
    g_splashShower = nullptr;
}

void updateSplashShower(float seconds)
{
    if (g_splashShower != nullptr)
        g_splashShower->update(seconds);
}

void drawSplashShower()
{
    if (g_splashShower != nullptr)
        g_splashShower->draw();
}

bool hasSplashShower()
{
    return g_splashShower != nullptr;
}

void clearScenarioQueue()
{
    clearScenarioEvents();
}

void checkAchievements()
{
    // Without the notices nothing could show what is earned: nothing is.
    if (g_achievementNotices == nullptr)
        return;
    AchievementNoticesState state{};
    state.gapTimer = g_achievementNotices->gapTimer;
    for (unsigned i = 0; i < kAchievementNoticeSlots && i < AchievementNotices::kCount; ++i)
        state.showTimes[i] = g_achievementNotices->notices[i].time;
    int element = updateAchievements(state);
    if (element >= 0)
        g_achievementNotices->show(static_cast<uint32_t>(element));
}

} // namespace ruvo
