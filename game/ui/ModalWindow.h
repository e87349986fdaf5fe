// What the game's modal windows (in-game menu, settings menu, message box,
// and the menu screens' player list and name entry) share: their
// quarter-second fades, their sounds, the rule that a closing window takes
// no input, their keys and the dimmed scene behind them.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>
#include <initializer_list>

namespace ruvo {

constexpr uint32_t kEnterDown = 0x800D;
constexpr uint32_t kEscapeDown = 0x801B;

// Speed +4 (in over a quarter second), then onShow and one update without
// time or cursor. Null does nothing, here and below.
void openModal(velmara::ui::Widget* window);
// Speed -4 (out over a quarter second), then onShow and the update.
void closeModal(velmara::ui::Widget* window);
// At once: alpha 1 or 0 and speed 0, then onShow and the update.
void showAtOnce(velmara::ui::Widget* widget, bool shown);
void hideModal(velmara::ui::Widget* window);

// Shown with its parents and not fading out: a window on its way out
// neither sees the cursor nor takes keys, so a click or key given while it
// fades cannot repeat what closed it.
bool takesInput(const velmara::ui::Window& window);
// The window's own update, with the cursor only while it takes input;
// whether it does.
bool updateModal(velmara::ui::Window& window, float dt, velmara::ui::Point cursor);
// Removes the key event when this frame holds it.
bool takeKeyEvent(uint32_t code);

// The appear or disappear sound, once per change between open and closed;
// open is the window's own record of which it is. Hiding a window that was
// never open (as at start-up) is silent.
void playShowSound(bool shown, bool& open);

// The backdrop's alpha byte: effective alpha x darkest, held within
// 0..255 (not-a-number gives 0).
uint8_t backdropAlpha(float effectiveAlpha, float darkest);
// The dim over the whole target: black at the backdrop alpha of the
// window's effective alpha; the modal windows darken to at most half.
void drawBackdrop(const velmara::ui::Widget& window, float darkest = 127.0f);
// A modal window's draw: nothing while hidden, else the backdrop, then the
// window and its children.
void drawOverBackdrop(velmara::ui::Window& window, float darkest = 127.0f);
// The same for a window that may have a smaller one shown over it (a
// question, the name window): while any of over is shown, only the dim is
// drawn, so that none of the window's buttons shows beside the one over it
// and seems to offer a way round it. The window stays open behind and is
// back once the other goes. Null entries are skipped.
void drawUnder(velmara::ui::Window& window, std::initializer_list<const velmara::ui::Widget*> over,
               float darkest = 127.0f);
// Centred in the game's render target, now and whenever it is drawn.
void centreWindow(velmara::ui::Window& window);

} // namespace ruvo
