// Headless SDL video for tests.
#include "tests/support/HeadlessVideo.h"

#include <cstdlib>

namespace velmara::test {

void useHeadlessVideo()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Keep a bus the caller set; only the missing one would be started.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace velmara::test
