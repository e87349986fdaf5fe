// Mouse capture and mouse-leave tracking of the windows of the layer.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

// Sends the mouse to the window also while the cursor is outside it, as long
// as the system lets the program follow the mouse. Returns the window that
// had the capture before, or null.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// TME_LEAVE arms one WM_MOUSELEAVE for the window, sent when the cursor
// leaves it; TME_CANCEL with TME_LEAVE disarms it. Hover tracking is
// accepted and produces nothing. FALSE for a bad record or window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

} // namespace platform
