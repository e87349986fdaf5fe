// The settings menu over the main menu and the level.
#pragma once

#include "engine/ui/Window.h"

namespace ruvo {

class SettingsMenu : public velmara::ui::Window {
public:
    SettingsMenu() { alpha = 0.0f; }
};

extern SettingsMenu* g_settingsMenu;

} // namespace ruvo
