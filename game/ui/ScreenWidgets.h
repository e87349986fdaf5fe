// What the menu screens add to the shared window parts: a window's title,
// the click test by a child's name and the shared question box.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowParts.h"

#include <cstdint>

namespace ruvo {

// A window's title: dark ink on the parchment, centred in its box.
velmara::ui::Text* addTitle(velmara::ui::Widget* parent, velmara::ui::Point at, velmara::ui::Size size,
                            const char* key);

// The first event of code 1 that a child named `name` sent this update.
bool wasClicked(const velmara::ui::Window& window, const char* name);

} // namespace ruvo

namespace ruvo {

// Sets the shared message box up as a Yes and No question asked by the
// requester button and opens it; on Yes the box acts by the requester.
void askQuestion(const velmara::String& title, const velmara::String& body, velmara::ui::Widget* requester);

} // namespace ruvo
