// OpenGL rendering contexts for device contexts with a pixel format.
#pragma once

#include "platform/wgl/WglTypes.h"

namespace platform {

// A new rendering context for the pixel format of the device context's
// window; null (ERROR_INVALID_PIXEL_FORMAT) while the window has none, or
// when the context cannot be made. The context a thread had current stays
// current: the new one is not made current.
HGLRC wglCreateContext(HDC dc);
// Makes the context current on the device context's window. With a null
// context the current one stops being current and the device context is
// not looked at. FALSE for a context that is not live, a device context
// that is not valid or whose pixel format differs from the context's.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
// Deletes the context, first making it not current when it is. FALSE for
// a context that is not live.
BOOL wglDeleteContext(HGLRC context);

} // namespace platform
