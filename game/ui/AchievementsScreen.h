// The screen of the player's achievements.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace ruvo {

class AchievementsScreen : public velmara::ui::Window {
public:
    // from: 0 the main menu, 1 the world map, 2 anywhere else.
    void refreshTotals(int32_t from) { lastRefreshFrom = from; }

    int32_t lastRefreshFrom = -1;
};

extern AchievementsScreen* g_achievementsScreen;

} // namespace ruvo
