// What the game's three modal windows (in-game menu, settings menu, message
// box) share: their quarter-second fades, their sounds, the rule that a
// closing window takes no input, the dimmed scene behind them, and the
// background, buttons and texts of their look.
#pragma once

#include "engine/core/String.h"
#include "engine/ui/Window.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Text;
} // namespace velmara::ui
namespace velmara::video {
class Font;
class TextureAtlas;
} // namespace velmara::video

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
// Removes the key event when this frame holds it.
bool takeKeyEvent(uint32_t code);

// The appear or disappear sound, once per change between open and closed;
// open is the window's own record of which it is. Hiding a window that was
// never open (as at start-up) is silent.
void playShowSound(bool shown, bool& open);
// A sound of the screens at full volume, centred; the button press.
void playInterfaceSound(const char* path);
void playButtonSound();

// The backdrop's alpha byte: effective alpha x darkest, held within
// 0..255 (not-a-number gives 0).
uint8_t backdropAlpha(float effectiveAlpha, float darkest);
// The dim over the whole target: black at the backdrop alpha of the
// window's effective alpha; the modal windows darken to at most half.
void drawBackdrop(const velmara::ui::Widget& window, float darkest = 127.0f);
// Centred in the game's render target, now and whenever it is drawn.
void centreWindow(velmara::ui::Window& window);

// Caption colours of the menus' buttons, normal, hover, pressed, disabled.
extern const uint32_t kMenuCaptionColours[4];

// The window's background picture at its corner; the window takes the
// picture's size.
void addBackground(velmara::ui::Window& window, velmara::video::TextureAtlas* atlas, uint32_t frame);
// A button named name with the four looks' frames and the menus' caption
// colours; its caption is the localised text of its name.
velmara::ui::Button* addButton(velmara::ui::Window& window, velmara::video::TextureAtlas* atlas,
                               const uint32_t frames[4], velmara::video::Font* font, const char* name,
                               velmara::ui::Point at);

} // namespace ruvo
