// Small builders of the widgets that the menu screens lay out by hand: a
// picture of one atlas frame, a text box and a captioned button, each
// added to its parent, and the click sound of every screen button.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

#include <cstdint>

namespace velmara::video {
class Font;
class TextureAtlas;
}

namespace ruvo {

// The four frames of a button's looks and its caption colours in the
// order normal, hover, pressed, disabled.
struct ButtonLooks {
    uint32_t frames[4];
    uint32_t captionColors[4];
};

// A button named `name`, captioned with the localised text of that key,
// its size that of its normal frame.
velmara::ui::Button* addButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas,
                               velmara::video::Font* font, const ButtonLooks& looks, const char* name,
                               velmara::ui::Point at);
// A window's title: dark ink on the parchment, centred in its box.
velmara::ui::Text* addTitle(velmara::ui::Widget* parent, velmara::ui::Point at, velmara::ui::Size size,
                            const char* key);
// The window's background: frame `frame`, the window taking its size.
void setBackground(velmara::ui::Window* window, velmara::video::TextureAtlas* atlas, uint32_t frame);

// The first event of code 1 that a child named `name` sent this update.
bool wasClicked(const velmara::ui::Window& window, const char* name);

} // namespace ruvo

namespace ruvo {

// Sets the shared message box up as a Yes and No question asked by the
// requester button and opens it; on Yes the box acts by the requester.
void askQuestion(const velmara::String& title, const velmara::String& body, velmara::ui::Widget* requester);

} // namespace ruvo
