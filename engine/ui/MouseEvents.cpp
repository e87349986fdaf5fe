// Taking events out of the frame's mouse queue.
#include "engine/ui/MouseEvents.h"

#include "engine/input/Mouse.h"
#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

namespace velmara::ui {

bool takeButtonEvent(uint8_t code)
{
    if (!input::mouse::hasButtonEvent(code))
        return false;
    input::mouse::removeButtonEvent(code);
    return true;
}

void ThumbDrag::start(const Widget& control, const video::Sprite& thumb, Point cursor, Point local)
{
    if (!input::mouse::hasButtonEvent(LEFT_PRESS))
        return;
    const Widget* parent = control.parent();
    const Point screen = parent ? addPoints(cursor, parent->getAbsolutePosition()) : cursor;
    if (thumb.hitTest(screen)) {
        takeButtonEvent(LEFT_PRESS);
        offset = subtractPoints(screen, Point{thumb.x, thumb.y});
        dragging = 1;
    } else if (control.isInside(local)) {
        takeButtonEvent(LEFT_PRESS);
        offset = Point{0, 0};
        dragging = 1;
    }
}

void ThumbDrag::end(Widget& control)
{
    if (takeButtonEvent(LEFT_RELEASE)) {
        dragging = 0;
        control.onEvent(EVENT_DRAG_ENDED, nullptr);
    }
}

} // namespace velmara::ui
