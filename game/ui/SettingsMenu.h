// The settings menu over the main menu and the level.
#pragma once

#include "game/ui/InterfaceWindow.h"

namespace ruvo {

class SettingsMenu : public InterfaceWindow {
public:
    SettingsMenu() { alpha = 0.0f; shown = false; }
};

extern SettingsMenu* g_settingsMenu;

} // namespace ruvo
