// The screen state machine's request and what the next screens will show.
#pragma once

#include "engine/core/String.h"

#include <cstdint>

namespace ruvo {

// 1 splash, 2 main menu, 3 world map, 4 achievements, 5 ceremonial area,
// 6 credits, 7 comics, 8 level loading, 9 level.
extern int32_t g_gameState;
extern int32_t g_nextGameState;

// Entries of the level and comics lists; null when none is chosen.
extern const velmara::String* g_selectedLevel;
extern const velmara::String* g_selectedComics;

} // namespace ruvo
