// The window in which a profile is named: a new one, or one renamed.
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

class UsersList;

class NewUser : public velmara::ui::Window {
public:
    // At most this many characters; the name buffer holds the terminator.
    static constexpr uint32_t kMaxNameLength = 11;

    // mainmenu2: frame 1 is the background; common: the button looks.
    NewUser(velmara::video::TextureAtlas* mainmenu2, velmara::video::TextureAtlas* common);

    void update(float dt, velmara::ui::Point cursor) override;
    void draw() override;
    void onEvent(uint32_t code, velmara::ui::Widget* sender) override;
    void onShow(bool shown) override;

    void setTarget(uint32_t index, bool newProfile);
    void setUsersList(UsersList* list) { usersList = list; }

    // Not empty, and unlike every other profile's name with A-Z folded to
    // a-z; the target's own name does not count.
    bool isNameValid() const;
    // The name into the text and the buttons' enabled flags.
    void refresh();
    // A unit of the wide-character queue: backspace removes, a letter or
    // digit of any script is appended while there is room, the rest is
    // ignored. True when the name changed.
    bool typeUnit(uint16_t unit);

    velmara::ui::Text* nameText = nullptr;
    velmara::ui::Text* caret = nullptr;
    velmara::ui::Button* okButton = nullptr;
    velmara::ui::Button* cancelButton = nullptr;
    float caretPhase = 0.0f;
    char16_t name[kMaxNameLength + 1] = {};
    uint32_t nameLength = 0;
    uint32_t profileIndex = 0;
    bool isNew = false;
    UsersList* usersList = nullptr;

private:
    // The advance of the caret's glyph.
    int32_t caretWidth() const;
    void accept();
    void cancel();
};

// Letters and digits of any script; surrogate halves are neither.
bool isNameCharacter(char16_t unit);

} // namespace ruvo
