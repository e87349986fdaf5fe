// The game's own message box with up to two buttons.
#pragma once

#include "game/ui/InterfaceWindow.h"
#include "engine/core/String.h"

namespace ruvo {

class MessageBoxA : public InterfaceWindow {
public:
    MessageBoxA() { alpha = 0.0f; shown = false; }
    // Both button values 0 make a plain box with one button.
    void setup(const velmara::String& titleText, const velmara::String& bodyText, int32_t firstButton,
               int32_t secondButton);

    velmara::String title;
    velmara::String body;
    int32_t buttons[2] = {0, 0};
};

extern MessageBoxA* g_messageBox;

} // namespace ruvo
