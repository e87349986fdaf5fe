// Whether the ceremonial area has statue progress to show, and the area
// stand-in that hands the player on to the world map.
#include "game/ui/CeremonialAreaScreen.h"

#include "game/app/Profiles.h"
#include "game/app/ScreenState.h"

namespace ruvo {

bool statuesCompleted()
{
    constexpr unsigned kGroups = 4;
    constexpr unsigned kLevelsPerGroup = 16;
    constexpr int32_t kBestResult = 5;
    const Profile* profile = currentProfile();
    if (profile == nullptr)
        return false;
    for (unsigned group = 0; group < kGroups; ++group) {
        unsigned best = 0;
        for (unsigned level = group * kLevelsPerGroup; level < (group + 1) * kLevelsPerGroup; ++level) {
            if (profile->levelResults[level] == kBestResult)
                ++best;
        }
        if (best != profile->statueStages[group])
            return true;
    }
    return false;
}

void CeremonialAreaScreen::update(float dt, velmara::ui::Point cursor)
{
    Window::update(dt, cursor);
    if (g_gameState == 5 && g_nextGameState == 5)
        g_nextGameState = 3;
}

} // namespace ruvo
