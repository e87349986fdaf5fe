// System measurements from SDL's device lists.
#include "platform/window/SystemMetrics.h"

#include "platform/window/Touch.h"

#include <SDL.h>

namespace platform {

// SM_DIGITIZER follows hasTouchDevice, which also counts a simulated device; SM_MAXIMUMTOUCHES is
// the fixed contact limit; any other index reads as 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_DIGITIZER:
        return hasTouchDevice() ? (NID_READY | NID_MULTI_INPUT) : 0;
    case SM_MAXIMUMTOUCHES:
        return static_cast<int>(kMaxTouchContacts);
    default:
        return 0;
    }
}

} // namespace platform
