// The banner that covers the game while its window is not active.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class PauseBanner : public InterfaceWindow {
public:
    // Hidden until the window first loses the focus.
    PauseBanner() { alpha = 0.0f; }
};

extern PauseBanner* g_pauseBanner;

} // namespace ruvo
