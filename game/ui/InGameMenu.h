// The menu the Escape key opens during a level: continue, settings, replay,
// world map and main menu, the last three asking first in the message box.
#pragma once

#include "engine/ui/Window.h"

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class InGameMenu : public velmara::ui::Window {
public:
    // Built hidden, centred, on "interface/ingame.tai".
    InGameMenu();
    ~InGameMenu() override;

    // The buttons, then, while the menu takes input, Escape closes it.
    void update(float dt, velmara::ui::Point cursor) override;
    // Nothing while hidden; else the dimmed scene and the menu, which gives
    // way to the message box while that is shown over it.
    void draw() override;
    // A button press (code 1), by the button's name.
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    void onShow(bool shown) override;

private:
    velmara::video::TextureAtlas* m_atlas = nullptr;
    bool m_open = false;
};

extern InGameMenu* g_inGameMenu;

} // namespace ruvo
