// The texts, pictures and buttons the game's windows are built of, made
// and hung under their parent in one call, and the sounds of the screens.
#pragma once

#include "engine/ui/Geometry.h"

#include <cstdint>

namespace velmara::ui {
class Button;
class Image;
class Text;
class Widget;
class Window;
}

namespace velmara {
class String;
}

namespace velmara::video {
class Font;
class TextLabel;
class TextureAtlas;
}

namespace ruvo {

// The builders below hang what they make under the parent, which then holds
// the only reference; with a null parent the caller holds it.

// The frames of a button's four looks and its caption colours, in the
// order normal, hover, pressed, disabled.
struct ButtonLooks {
    uint32_t frames[4];
    uint32_t captionColors[4];
    // Added after each letter of the caption.
    int32_t captionLetterSpacing = 0;
};

// The menus' buttons: gold captions, lighter under the cursor, dark brown
// when disabled, over these four frames. The captions' letters stand a
// pixel closer than the font sets them, so that the longer words keep clear
// of the plate's rim.
constexpr ButtonLooks menuButtonLooks(uint32_t normal, uint32_t hover, uint32_t pressed, uint32_t disabled)
{
    return ButtonLooks{{normal, hover, pressed, disabled}, {0xFFF8B500, 0xFFF8E400, 0xFFF8B500, 0xFF523C00}, -1};
}

// The titles of the windows drawn on the common window picture stand in
// its dark band along the top (y 14 to 84): a title box whose top is the
// window's centres the capitals there and keeps the descenders above the
// divider under the band.
constexpr int32_t kWindowTitleTop = 0;

// A text in the font of that name ("fonts/..."; a missing font draws
// nothing) showing the localised key (null: empty until set), in colour
// color both enabled and disabled. offset is where the first line's top
// starts in the box: the layouts give it from the baseline, which in our
// fonts lies a line height lower, so they pass it with that line height
// taken away.
velmara::ui::Text* addText(velmara::ui::Widget* parent, const char* font, const char* key, uint32_t alignment,
                           velmara::ui::Point position, velmara::ui::Size size,
                           velmara::ui::Point offset = velmara::ui::Point{0, 0}, uint32_t color = 0xFFFFFFFF);

// Whether the atlas (may be null) has that frame.
bool hasFrame(const velmara::video::TextureAtlas* atlas, uint32_t frame);

// A picture of one frame of the atlas (not owned), sized by the frame; of
// nothing when the atlas lacks the frame.
velmara::ui::Image* addImage(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas, uint32_t frame,
                             velmara::ui::Point position);
// The window's background: that frame at its corner, the window taking
// the picture's size.
void addBackground(velmara::ui::Window* window, velmara::video::TextureAtlas* atlas, uint32_t frame);
// A button named name, its caption (none without a font) the localised
// text of that key, its size that of its normal frame.
// The part of a name (zero-terminated UTF-16) that a label shows on one line
// at most width pixels wide in its font and letter spacing, as UTF-8: the
// whole name when it fits; else its first characters (a list or a greeting
// cuts a long name at its end) or, with keepEnd, its last ones (the field a
// name is typed into shows its end, where the caret is). Never wrapped.
velmara::String fittingName(const velmara::video::TextLabel& label, const char16_t* name, int32_t width,
                            bool keepEnd);

// text with its first marker replaced by the name, cut at its end as far as
// needed for the marker's word (with wholeLine: the whole text) to lie on
// one line at most width pixels wide in the label's font, so that a long
// name breaks no word of a question and keeps a one-line caption in its
// place. The label is laid out anew; without a label the name stays whole.
velmara::String insertName(const velmara::String& text, const char* marker, const char16_t* name,
                           velmara::video::TextLabel* label, int32_t width, bool wholeLine);

velmara::ui::Button* addButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas,
                               velmara::video::Font* font, const ButtonLooks& looks, const char* name,
                               velmara::ui::Point at);

// A sound of the screens at full volume, centred; the button press.
void playInterfaceSound(const char* path);
void playButtonSound();

} // namespace ruvo
