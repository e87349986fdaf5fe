// The splash logos of screen state 1 and the achievement check of the
// world map and level frames, as the game step calls them.
#pragma once

namespace ruvo {

void createSplashShower();
// Also frees the shower's widget list.
void deleteSplashShower();
void updateSplashShower(float seconds);
void drawSplashShower();
bool hasSplashShower();

// Empties the scenario event queue, keeping its room.
void clearScenarioQueue();

// The achievement conditions, once a frame.
void checkAchievements();

} // namespace ruvo
