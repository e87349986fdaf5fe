// Touch input of the layer's windows: the touch functions of "user32.dll"
// and the WM_TOUCH messages made from SDL's finger events.
#pragma once

#include "platform/window/Win32Types.h"

union SDL_Event;

namespace platform {

// A handle to the contact records of one WM_TOUCH message (its lParam).
using HTOUCHINPUT = void*;

// One contact of a WM_TOUCH message. x and y are in hundredths of a screen
// pixel; dwID stays the same for one contact from down to up.
struct TOUCHINPUT {
    LONG x;
    LONG y;
    HANDLE hSource;
    DWORD dwID;
    DWORD dwFlags;
    DWORD dwMask;
    DWORD dwTime;
    uintptr_t dwExtraInfo;
    DWORD cxContact;
    DWORD cyContact;
};

constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
constexpr DWORD TOUCHEVENTF_UP = 0x0004;
constexpr DWORD TOUCHEVENTF_PRIMARY = 0x0010;

// The most contacts followed at once, and the most records one message holds.
constexpr unsigned kMaxTouchContacts = 10;
constexpr unsigned kMaxTouchRecords = 16;

// Provided by "user32.dll" through LoadLibraryA and GetProcAddress.
// Only windows registered for touch receive WM_TOUCH: registering one makes
// the message queue post a WM_TOUCH for each finger event.
BOOL RegisterTouchWindow(HWND window, DWORD flags);
BOOL UnregisterTouchWindow(HWND window);
// Copies up to count records of the message; FALSE for an unknown or closed
// handle, or when recordSize is not sizeof(TOUCHINPUT).
BOOL GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* records, int recordSize);
BOOL CloseTouchInputHandle(HTOUCHINPUT input);

// Whether a touch screen is present (or a test pretends there is one).
bool hasTouchDevice();

// Turns an SDL finger event for the window into
// WM_TOUCH with one record. False for other events, for a window that is
// not registered for touch, and for a finger whose touch-down was not seen.
// The first finger down while no other is down is the primary contact.
bool translateTouchEvent(const SDL_Event& event, HWND window, MSG* out);

// The handle of a new WM_TOUCH record set (null for 0 or too many records).
// Unclosed sets are dropped oldest first, so their handles go stale.
HTOUCHINPUT makeTouchInput(const TOUCHINPUT* records, unsigned count);

// Test control: pretend a touch screen is present, or not.
void simulateTouchDevice(bool present);

} // namespace platform
