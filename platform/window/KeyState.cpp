// Key state from SDL's modifier state, which tracks the lock keys' toggles.
#include "platform/window/KeyState.h"

#include "platform/window/VirtualKeys.h"

#include <SDL.h>

namespace platform {


int16_t GetKeyState(int virtualKey)
{
    // Before SDL video is running there is no modifier state to read, so every key reads as up and
    // untoggled.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    SDL_Keymod mod = SDL_GetModState();
    uint16_t state = 0;
    // Lock keys report their toggle in bit 0, and Shift, Ctrl and Alt report being held in bit 15.
    // For example, Caps Lock on gives 1, and a held Shift gives 0x8000, which is negative as
    // int16_t.
    switch (static_cast<UINT>(virtualKey)) {
    case VK_CAPITAL:
        state = (mod & KMOD_CAPS) ? 1 : 0;
        break;
    case VK_NUMLOCK:
        state = (mod & KMOD_NUM) ? 1 : 0;
        break;
    case VK_SHIFT:
        state = (mod & KMOD_SHIFT) ? 0x8000 : 0;
        break;
    case VK_CONTROL:
        state = (mod & KMOD_CTRL) ? 0x8000 : 0;
        break;
    case VK_MENU:
        state = (mod & KMOD_ALT) ? 0x8000 : 0;
        break;
    default:
        break;
    }
    return static_cast<int16_t>(state);
}

int16_t GetAsyncKeyState(int virtualKey)
{
    // Keeps only bit 15, so a Caps Lock that is toggled on but not held reads as 0.
    return static_cast<int16_t>(static_cast<uint16_t>(GetKeyState(virtualKey)) & 0x8000);
}

} // namespace platform
