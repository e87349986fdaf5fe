// Taking events out of the frame's mouse queue.
#include "engine/ui/MouseEvents.h"

#include "engine/input/Mouse.h"
#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

namespace velmara::ui {

// Returns true only when an event with that code was queued; it is then removed, so no later
// widget sees it.
bool takeButtonEvent(uint8_t code)
{
    if (!input::mouse::hasButtonEvent(code))
        return false;
    input::mouse::removeButtonEvent(code);
    return true;
}

bool releaseFollowsPress()
{
    // This reads the queue as it is, without taking anything out of it.
    const input::mouse::ButtonEvents& queue = input::mouse::g_buttonEvents;
    bool pressed = false;
    // The scan returns true only when a left release comes after a left press in queue order; for
    // example, [release, press] gives false, while [press, release] gives true.
    for (uint32_t i = 0; i < queue.count; ++i) {
        if (queue.codes[i] == LEFT_PRESS)
            pressed = true;
        else if (pressed && queue.codes[i] == LEFT_RELEASE)
            return true;
    }
    return false;
}

bool ThumbDrag::start(const Widget& control, const video::Sprite& thumb, Point cursor, Point local)
{
    if (!input::mouse::hasButtonEvent(LEFT_PRESS))
        return false;
    const Widget* parent = control.parent();
    // cursor is in the parent's coordinates; adding the parent's absolute position gives the
    // screen point that the thumb's hit test takes.
    const Point screen = parent ? addPoints(cursor, parent->getAbsolutePosition()) : cursor;
    // This is checked before the press is taken, while the press is still in the queue.
    const bool released = releaseFollowsPress();
    if (thumb.hitTest(screen)) {
        takeButtonEvent(LEFT_PRESS);
        // The offset keeps the grab point inside the thumb, so the thumb does not jump under the
        // cursor.
        offset = subtractPoints(screen, Point{thumb.x, thumb.y});
        dragging = 1;
    } else if (control.isInside(local)) {
        takeButtonEvent(LEFT_PRESS);
        // A press on the control outside the thumb starts a drag with no offset.
        offset = Point{0, 0};
        dragging = 1;
    }
    // True when a drag is under way and the same frame also holds a release after the press.
    return dragging != 0 && released;
}

void ThumbDrag::end(Widget& control)
{
    // Any left release ends the drag, wherever the cursor is, and it is taken from the queue.
    if (takeButtonEvent(LEFT_RELEASE)) {
        dragging = 0;
        control.onEvent(EVENT_DRAG_ENDED, nullptr);
    }
}

} // namespace velmara::ui
