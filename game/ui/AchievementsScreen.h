// The screen of the player's achievements.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class AchievementsScreen : public InterfaceWindow {
public:
    // from: 0 the main menu, 1 the world map, 2 anywhere else.
    void refreshTotals(int32_t from) { lastRefreshFrom = from; }

    int32_t lastRefreshFrom = -1;
};

extern AchievementsScreen* g_achievementsScreen;

} // namespace ruvo
