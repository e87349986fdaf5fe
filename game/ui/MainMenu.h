// The main menu with its list of player profiles and the window in which a
// new profile is named.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace ruvo {

class UsersList : public velmara::ui::Window {
public:
    UsersList() { alpha = 0.0f; }

    int32_t selectedIndex = 0;
};

class NewUser : public velmara::ui::Window {
public:
    NewUser() { alpha = 0.0f; }

    int32_t profileIndex = 0;
    // With the flag set, cancelling deletes the profile.
    bool newProfile = false;
};

// The list and the naming window are its children: they are updated and
// drawn with it.
class MainMenu : public velmara::ui::Window {
public:
    MainMenu();

    // Starts the menu music.
    void playMusic();

    // Held by the menu's child list.
    UsersList* usersList = nullptr;
    NewUser* newUser = nullptr;
    uint32_t musicStarts = 0;
};

extern MainMenu* g_mainMenu;

} // namespace ruvo
