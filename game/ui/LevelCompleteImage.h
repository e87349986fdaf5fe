// The picture shown when a level is won.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class LevelCompleteImage : public InterfaceWindow {
public:
    LevelCompleteImage() { alpha = 0.0f; }
    using InterfaceWindow::update;
    // Counts down and derives the alpha from what is left.
    void update(float seconds);
    // A remaining time above 0.8 becomes (t - 0.8) x 0.5; else one above
    // 0.1 becomes 0.1.
    void hurry();

    // Seconds left; below 0 while the picture is not shown.
    float countdown = -1.0f;
};

extern LevelCompleteImage* g_levelCompleteImage;

} // namespace ruvo
