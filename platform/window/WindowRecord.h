// The layer's own records behind window and class handles. Internal to
// platform/window: the engine sees only the opaque handles.
#pragma once

#include "platform/window/Win32Types.h"

#include <string>

struct SDL_Window;

namespace platform {

struct ClassRecord {
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    unsigned windowCount = 0;
};

// The live class of that name, or null.
ClassRecord* findClass(const char16_t* name);
// Forgets a cursor that is being destroyed in every class that uses it.
void forgetClassCursor(HCURSOR cursor);

struct WindowRecord {
    bool alive = true;
    SDL_Window* sdl = nullptr;  // null for child windows: they live inside their parent
    ClassRecord* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    LONG style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    // Outer rectangle: screen coordinates for top-level windows, the
    // parent's client coordinates for child windows. The frame is 0, so
    // the client area is the outer rectangle.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool trackMouseLeave = false;
    std::u16string title;
};

// The record when the handle is a live window of the layer, else null.
WindowRecord* liveWindow(HWND window);
// SDL reported that the window gained or lost the keyboard focus.
void noteActivation(HWND window, bool active);
// Drops the queued messages of a window being destroyed.
void forgetQueuedMessages(HWND window);

} // namespace platform
