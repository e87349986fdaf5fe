// The menu the Escape key opens during a level.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class InGameMenu : public InterfaceWindow {
public:
    InGameMenu() { alpha = 0.0f; shown = false; }
};

extern InGameMenu* g_inGameMenu;

} // namespace ruvo
