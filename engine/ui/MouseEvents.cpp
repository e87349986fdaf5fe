// Taking events out of the frame's mouse queue.
#include "engine/ui/MouseEvents.h"

#include "engine/input/Mouse.h"

namespace velmara::ui {

bool takeButtonEvent(uint8_t code)
{
    if (!input::mouse::hasButtonEvent(code))
        return false;
    input::mouse::removeButtonEvent(code);
    return true;
}

} // namespace velmara::ui
