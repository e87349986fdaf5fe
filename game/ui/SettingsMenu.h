// The settings menu over the main menu and the level: music and sound
// volumes, full screen and the game's own cursor. The volumes are heard at
// once while the sliders move; OK writes all four into the ini and applies
// them, Cancel puts the volumes back.
#pragma once

#include "engine/ui/Window.h"

namespace velmara::ui {
class Button;
class CheckBox;
class Slider;
} // namespace velmara::ui
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class SettingsMenu : public velmara::ui::Window {
public:
    // Built hidden, centred, on "interface/common.tai".
    SettingsMenu();
    ~SettingsMenu() override;

    // The controls, then, while the menu takes input, Enter as OK and
    // Escape as Cancel.
    void update(float dt, velmara::ui::Point cursor) override;
    void draw() override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    // Shown: the controls take the ini's values.
    void onShow(bool shown) override;

    velmara::ui::Slider* music = nullptr;
    velmara::ui::Slider* sounds = nullptr;
    velmara::ui::CheckBox* fullScreen = nullptr;
    velmara::ui::CheckBox* gameCursor = nullptr;
    velmara::ui::Button* ok = nullptr;
    velmara::ui::Button* cancel = nullptr;
    // The volumes when the menu opened, which Cancel restores.
    float cancelMusicVolume = 0.0f;
    float cancelSoundVolume = 0.0f;

private:
    void loadControls();
    // A window mode switched while the menu is open (Alt+Enter) ticks the
    // full-screen box anew, so that OK keeps the mode in force.
    void showModeInForce();
    void accept();

    velmara::video::TextureAtlas* m_atlas = nullptr;
    bool m_open = false;
    // The window mode the full-screen box last took.
    bool m_windowedShown = false;
};

extern SettingsMenu* g_settingsMenu;

} // namespace ruvo
