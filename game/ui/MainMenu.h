// The main menu with its list of player profiles and the window in which a
// new profile is named.
#pragma once

#include "game/ui/InterfaceWindow.h"

#include <cstdint>

namespace ruvo {

class UsersList : public InterfaceWindow {
public:
    UsersList() { alpha = 0.0f; shown = false; }

    int32_t selectedIndex = 0;
};

class NewUser : public InterfaceWindow {
public:
    NewUser() { alpha = 0.0f; shown = false; }

    int32_t profileIndex = 0;
    // With the flag set, cancelling deletes the profile.
    bool newProfile = false;
};

class MainMenu : public InterfaceWindow {
public:
    void update(float seconds, const CursorPoint* point) override;
    void draw() override;
    // Starts the menu music.
    void playMusic();

    UsersList usersList;
    NewUser newUser;
    uint32_t musicStarts = 0;
};

extern MainMenu* g_mainMenu;

} // namespace ruvo
