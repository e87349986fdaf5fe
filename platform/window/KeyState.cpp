// Key state from SDL's modifier state, which tracks the lock keys' toggles.
#include "platform/window/KeyState.h"

#include <SDL.h>

namespace platform {

namespace {
// The virtual-key codes this reads; the key map of the message queue names them.
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12;
constexpr int kCapital = 0x14;
constexpr int kNumLock = 0x90;
} // namespace

int16_t GetKeyState(int virtualKey)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    SDL_Keymod mod = SDL_GetModState();
    uint16_t state = 0;
    switch (virtualKey) {
    case kCapital:
        state = (mod & KMOD_CAPS) ? 1 : 0;
        break;
    case kNumLock:
        state = (mod & KMOD_NUM) ? 1 : 0;
        break;
    case kShift:
        state = (mod & KMOD_SHIFT) ? 0x8000 : 0;
        break;
    case kControl:
        state = (mod & KMOD_CTRL) ? 0x8000 : 0;
        break;
    case kMenu:
        state = (mod & KMOD_ALT) ? 0x8000 : 0;
        break;
    default:
        break;
    }
    return static_cast<int16_t>(state);
}

int16_t GetAsyncKeyState(int virtualKey)
{
    return static_cast<int16_t>(static_cast<uint16_t>(GetKeyState(virtualKey)) & 0x8000);
}

} // namespace platform
