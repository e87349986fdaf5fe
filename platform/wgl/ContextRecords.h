// The layer's records behind device-context and rendering-context handles.
// Internal to platform/wgl.
#pragma once

#include "platform/wgl/WglTypes.h"

struct SDL_Window;

namespace platform::wgl {

struct DeviceContextRecord {
    HWND window;
    SDL_Window* sdl;
};

// The record when the handle is a device context that is still open and
// whose window still lives, else null.
DeviceContextRecord* liveDeviceContext(HDC dc);
// The pixel format index set on the SDL window, 0 for none.
int pixelFormatOf(SDL_Window* window);

} // namespace platform::wgl
