// The banner shown while a level waits for the first order.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class LevelStartBanner : public velmara::ui::Window {
public:
    LevelStartBanner() { alpha = 0.0f; }
};

extern LevelStartBanner* g_levelStartBanner;

} // namespace ruvo
