// The ceremonial area in which the statues are raised.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class CeremonialAreaScreen : public velmara::ui::Window {
public:
    // from: 0; 1 the achievements; 2 the world map, comics or level.
    void tick(int32_t from) { lastTickFrom = from; }
    // Until the area is built it shows nothing, and a player who is sent
    // here (a level won with the best result) goes on to the world map at
    // once. The statue stages stay as they are: the progress is still
    // there to be shown.
    void update(float dt, velmara::ui::Point cursor) override;

    int32_t lastTickFrom = -1;
};

extern CeremonialAreaScreen* g_ceremonialArea;

} // namespace ruvo

namespace ruvo {

struct AreaRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Set by the game's start-up: the five statue places of the ceremonial
// area, and the title strip of the world map.
extern AreaRect g_ceremonialAreaRects[5];
extern AreaRect g_worldMapRect;
void setScreenRects();

// True when, for some group of 16 levels of the current profile, the number
// won with the best result differs from the statues the area has shown for
// it: there is progress not yet shown.
bool statuesCompleted();

} // namespace ruvo
