// The main menu over its live background level: the logo, the animated
// picture, the greeting and the command column, and the two profile
// windows.
#pragma once

#include "engine/ui/Window.h"
#include "engine/video/Sprite.h"
#include "game/level/Level.h"
#include "game/ui/NewUser.h"
#include "game/ui/UsersList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmara::sound {
class Instance;
}
namespace velmara::ui {
class Button;
class Image;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

// The picture at the bottom left, with its flashes now and then.
class MainMenuLeftPart : public velmara::ui::Window {
public:
    explicit MainMenuLeftPart(velmara::video::TextureAtlas* mainmenu);

    void update(float dt, velmara::ui::Point cursor) override;
    void animate(float dt);
    // The wait and the kind of the next flash, two draws of the shared
    // generator.
    void chooseNextFlash();

    velmara::ui::Image* overlayA = nullptr;
    velmara::ui::Image* overlayB = nullptr;
    float flashPhase = 0.0f;
    float flashWait = 0.0f;
    uint32_t flashKind = 0;
};

// The column of the five commands.
class MainMenuRight : public velmara::ui::Window {
public:
    static constexpr uint32_t kRows = 5;

    explicit MainMenuRight(velmara::video::TextureAtlas* mainmenu);

    void update(float dt, velmara::ui::Point cursor) override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;

    velmara::ui::Button* buttons[kRows] = {};
    velmara::ui::Image* highlights[kRows] = {};
};

// The greeting with the player's name; a click opens the profile list.
class MainMenuCenterDown : public velmara::ui::Window {
public:
    explicit MainMenuCenterDown(velmara::video::TextureAtlas* mainmenu);

    void update(float dt, velmara::ui::Point cursor) override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;

    bool openListRequest = false;
    velmara::ui::Button* greetingButton = nullptr;
    velmara::String greetingText;
    // The name greetingText greets.
    std::u16string greetedName;
};

// The logo at the top.
class MainMenuCenterUp : public velmara::ui::Window {
public:
    explicit MainMenuCenterUp(velmara::video::TextureAtlas* logo);

    void update(float dt, velmara::ui::Point cursor) override;
};

class MainMenu {
public:
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    void playMusic();
    void update(float dt, velmara::ui::Point cursor);
    void draw();
    void openNewUserForFirstProfile();

    MainMenuLeftPart* leftPart = nullptr;
    MainMenuRight* rightPart = nullptr;
    MainMenuCenterDown* centerDown = nullptr;
    MainMenuCenterUp* centerUp = nullptr;
    UsersList* usersList = nullptr;
    NewUser* newUser = nullptr;
    Level level;
    velmara::video::Sprite clouds;
    float cloudsPhase = 0.0f;
    velmara::sound::Instance* music = nullptr;

private:
    // Kept until every part that draws from them is gone.
    std::unique_ptr<velmara::video::TextureAtlas> m_mainmenu;
    std::unique_ptr<velmara::video::TextureAtlas> m_mainmenu2;
    std::unique_ptr<velmara::video::TextureAtlas> m_common;
    std::unique_ptr<velmara::video::TextureAtlas> m_logo;
    std::unique_ptr<velmara::video::TextureAtlas> m_clouds;
};

extern MainMenu* g_mainMenu;

} // namespace ruvo
