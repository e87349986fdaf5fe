// Turns one SDL event into the window messages Windows would have sent.
// A pure function of the event and what the layer knows of the window, so
// it can be checked without a display.
#pragma once

#include "platform/window/Win32Types.h"

union SDL_Event;

namespace platform {

// What the layer knows of the event's window before the event.
struct EventContext {
    HWND window = nullptr;        // the window the event belongs to; null: no messages
    bool doubleClicks = false;    // its class has CS_DBLCLKS
    int x = 0;                    // its screen position and size as last reported
    int y = 0;
    int width = 0;
    int height = 0;
    bool minimized = false;
    bool maximized = false;
    bool active = false;          // the layer counts it as the active window
    bool trackMouseLeave = false; // a WM_MOUSELEAVE is armed
    uint32_t mouseButtons = 0;    // SDL_BUTTON masks held before the event
    uint16_t modifiers = 0;       // SDL_Keymod at the event
    DWORD time = 0;
};

constexpr unsigned maxMessagesPerEvent = 40;

// Writes at most capacity messages; returns how many.
unsigned translateEvent(const SDL_Event& event, const EventContext& context, MSG* out, unsigned capacity);

// The keyboard lParam: repeat count, scan code, extended key, context
// (Alt held), previous key state, transition.
LPARAM keyLParam(UINT repeat, UINT scan, bool extended, bool altHeld, bool wasDown, bool released);

} // namespace platform
