// Device contexts of layer windows and their pixel formats: the calls a
// program makes before it can draw with OpenGL into a window, and the
// buffer swap that shows what it drew.
#pragma once

#include "platform/wgl/WglTypes.h"

namespace platform {

// A device context for a live top-level window; null with
// ERROR_INVALID_WINDOW_HANDLE for anything else. Each call gives a context
// of its own, to be handed back through ReleaseDC.
HDC GetDC(HWND window);
// 1 when the context was one of the window's and is now released, else 0.
int ReleaseDC(HWND window, HDC dc);

// The index of the window's pixel format closest to the description, or 0:
// the window has no OpenGL (a video driver without it), the description is
// not of size 40 and version 1, or it asks for colour-index pixels. A window
// has one pixel format, index 1: the one SDL chose for it when it was made.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Gives the window its pixel format. A window keeps the first one it was
// given: setting the same index again succeeds, another one fails.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);

// Shows the back buffer of the window. FALSE when the context is not valid,
// the window has no pixel format, or no rendering context is current on it.
BOOL SwapBuffers(HDC dc);

} // namespace platform
