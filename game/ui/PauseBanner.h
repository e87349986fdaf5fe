// The banner that covers the game while its window is not active.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class PauseBanner : public velmara::ui::Window {
public:
    // Hidden until the window first loses the focus: built fading out
    // from nothing.
    PauseBanner();
};

extern PauseBanner* g_pauseBanner;

} // namespace ruvo
