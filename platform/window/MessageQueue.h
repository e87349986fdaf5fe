// The message queue of the main thread and message delivery.
#pragma once

#include "platform/window/Win32Types.h"

union SDL_Event;

namespace platform {

// Calls the window's procedure at once.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the window; FALSE for a handle that is no window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Turns pending SDL events into messages, then gives the first queued one
// that fits the window and range filters (0, 0: all). PM_REMOVE takes it.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Characters come from SDL's text input, so there is nothing to translate.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
// The extra value of the message PeekMessageW gave last: SDL's touch
// mouse marks mouse messages that a finger made.
LPARAM GetMessageExtraInfo();
constexpr LPARAM touchMouseExtraInfo = static_cast<LPARAM>(0xFF515700);

// A function that sees each SDL event before it becomes messages (touch
// and other drivers build messages of their own from them).
using EventObserver = void (*)(const SDL_Event&);
void setEventObserver(EventObserver observer);

} // namespace platform
