// The game's own message box with up to two buttons.
#pragma once

#include "engine/ui/Window.h"
#include "engine/core/String.h"

namespace ruvo {

class MessageBoxA : public velmara::ui::Window {
public:
    MessageBoxA() { alpha = 0.0f; }
    // Both button values 0 make a plain box with one button.
    void setup(const velmara::String& titleText, const velmara::String& bodyText, int32_t firstButton,
               int32_t secondButton);

    velmara::String title;
    velmara::String body;
    int32_t buttons[2] = {0, 0};
};

extern MessageBoxA* g_messageBox;

} // namespace ruvo
