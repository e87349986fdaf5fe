// SDL video is started lazily so that programs and tests that never open a
// window (or only ask for a message box) do not need a display.
#include "platform/window/SdlVideo.h"

#include "platform/system/TerminationSignals.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

// Drivers that show nothing. SDL falls back to them when no display can be
// opened; they count only when the environment names them.
bool isInvisibleDriver(const char* driver)
{
    return driver
           && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0
               || std::strcmp(driver, "evdev") == 0);
}

// Whether SDL_VIDEODRIVER (a comma-separated list) names the driver.
bool isChosenDriver(const char* driver)
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!chosen)
        return false;
    size_t length = std::strlen(driver);
    for (const char* p = chosen; *p;) {
        const char* end = std::strchr(p, ',');
        size_t itemLength = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (itemLength == length && SDL_strncasecmp(p, driver, length) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

} // namespace

bool ensureSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !isChosenDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("No display can be opened (neither X11 nor Wayland is reachable)");
        return false;
    }
    // SDL now turns SIGTERM and SIGINT into a quit message; the watch on
    // top lets a wait that is not SDL's (a message box) see them too.
    watchTerminationSignals(false);
    return true;
}

bool isSdlVideoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace platform
