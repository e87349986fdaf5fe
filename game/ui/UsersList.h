// The modal list of the player profiles: choose one, add, rename or
// delete one.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Text;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class NewUser;

class UsersList : public velmara::ui::Window {
public:
    static constexpr uint32_t kRows = 5;

    // mainmenu2: frame 0 is the background; common: the button looks.
    UsersList(NewUser* naming, velmara::video::TextureAtlas* mainmenu2, velmara::video::TextureAtlas* common);

    void update(float dt, velmara::ui::Point cursor) override;
    void draw() override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    void onShow(bool shown) override;

    // The rows and the buttons' enabled flags from the profile list.
    void refresh();
    // Makes the selected profile the current one and closes the list.
    void close();

    velmara::ui::Text* rows[kRows] = {};
    velmara::ui::Button* newButton = nullptr;
    velmara::ui::Button* deleteButton = nullptr;
    velmara::ui::Button* renameButton = nullptr;
    velmara::ui::Button* closeButton = nullptr;
    uint32_t selected = 0;
    NewUser* newUser = nullptr;
};

} // namespace ruvo
