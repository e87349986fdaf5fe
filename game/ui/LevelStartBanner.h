// The banner shown while a level waits for the player's first order.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class LevelStartBanner : public velmara::ui::Window {
public:
    // "start_level" at the top of a band of the canvas less 256 pixels,
    // wrapped within the narrowest target's width, built hidden.
    LevelStartBanner();
    ~LevelStartBanner() override;
};

extern LevelStartBanner* g_levelStartBanner;

} // namespace ruvo
