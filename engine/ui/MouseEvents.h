// The left-button events of the frame's mouse queue as the controls take
// them.
#pragma once

#include "engine/ui/Geometry.h"

#include <cstdint>

namespace velmara::video {
class Sprite;
}

namespace velmara::ui {

class Widget;

constexpr uint8_t LEFT_PRESS = 0x10;
constexpr uint8_t LEFT_RELEASE = 0x00;

// Removes one queued event of that code, so that no later widget and not
// the level acts on it; false when none is queued.
bool takeButtonEvent(uint8_t code);

// The first queued left press has its release queued behind it: the button
// went down and up within the frame (a tap, a fast click). A control that
// holds from the press lets go in this same update, or nothing would: the
// next frame's queue no longer holds that release.
bool releaseFollowsPress();

// A slider's or scroll bar's thumb drag, from its press to its release.
struct ThumbDrag {
    uint8_t& dragging;
    Point& offset;

    // A queued left press on the thumb (offset into it kept) or elsewhere
    // inside the control (offset 0) starts the drag and is taken; local is
    // the cursor in the control's parent, cursor in that parent's frame.
    // True when the drag's release came with its press: the control follows
    // the cursor and ends the drag in this same update.
    bool start(const Widget& control, const video::Sprite& thumb, Point cursor, Point local);
    // A queued left release ends the drag, is taken, and tells the control.
    void end(Widget& control);
};

} // namespace velmara::ui
