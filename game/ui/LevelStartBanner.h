// The banner shown while a level waits for the first order.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class LevelStartBanner : public InterfaceWindow {
public:
    LevelStartBanner() { alpha = 0.0f; }
};

extern LevelStartBanner* g_levelStartBanner;

} // namespace ruvo
