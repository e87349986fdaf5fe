// The menu the Escape key opens during a level.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class InGameMenu : public velmara::ui::Window {
public:
    InGameMenu() { alpha = 0.0f; }
};

extern InGameMenu* g_inGameMenu;

} // namespace ruvo
