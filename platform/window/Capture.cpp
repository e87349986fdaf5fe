// Capture over SDL's global mouse capture, with the capture window kept here.
#include "platform/window/Capture.h"

#include "platform/system/LastError.h"
#include "platform/window/Window.h"

#include <SDL.h>

namespace platform {

namespace {

HWND s_captureWindow = nullptr;

void captureSystemMouse(bool on)
{
    // Without video (or on drivers that cannot capture) the program keeps
    // the events inside its window; the capture window is still recorded.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

} // namespace

HWND SetCapture(HWND window)
{
    HWND previous = s_captureWindow;
    s_captureWindow = window;
    captureSystemMouse(window != nullptr);
    return previous;
}

BOOL ReleaseCapture()
{
    s_captureWindow = nullptr;
    captureSystemMouse(false);
    return TRUE;
}

HWND GetCapture()
{
    return s_captureWindow;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_LEAVE) {
        if (!IsWindow(track->hwndTrack)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        setMouseLeaveTracking(track->hwndTrack, (track->dwFlags & TME_CANCEL) == 0);
    }
    return TRUE;
}

} // namespace platform
