// SDL video is started lazily so that programs and tests that never open a
// window (or only ask for a message box) do not need a display.
#include "platform/window/SdlVideo.h"

#include <SDL.h>

namespace platform {

bool ensureSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool isSdlVideoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace platform
