// The splash logos and the achievement check until their own classes are
// in the tree: the splash state hands over to the main menu at once.
#include "game/app/GameServices.h"
#include "game/app/ScreenState.h"

namespace ruvo {

namespace {
bool s_splashShown = false;
}

void createSplashShower()
{
    s_splashShown = true;
}

void deleteSplashShower()
{
    s_splashShown = false;
}

void updateSplashShower(float)
{
    if (s_splashShown)
        g_nextGameState = 2;
}

void drawSplashShower() {}

bool hasSplashShower()
{
    return s_splashShown;
}

void clearScenarioQueue() {}

void checkAchievements() {}

} // namespace ruvo
