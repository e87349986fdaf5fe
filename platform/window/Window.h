// Windows: creation and destruction, the default procedure, styles,
// geometry, showing, activation and focus.
#pragma once

#include "platform/window/Win32Types.h"

struct SDL_Window;

namespace platform {

// Makes a top-level window as a hidden SDL window (with OpenGL when the
// video driver offers it), or a child window inside its parent (WS_CHILD).
// WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCTW), then WM_SIZE and
// WM_MOVE, go through the class procedure before the call returns.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, destroys the child windows, sends WM_NCDESTROY. A
// handle that is no longer a window gives FALSE and nothing else happens.
BOOL DestroyWindow(HWND window);
// WM_CLOSE destroys the window, Alt+F4 closes it through SC_CLOSE, the
// window commands minimise, maximise and restore; anything else gives 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// GWL_STYLE, GWL_EXSTYLE, GWL_USERDATA; pointer-sized, as the user data
// holds an object.
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
HWND GetParent(HWND window);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsWindowVisible(HWND window);

// Returns the window that had the focus before.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// The title as last set (for tests and drivers).
const char16_t* windowTitle(HWND window);

// Calls the callback for each top-level window of this process, then (on
// SDL's "x11" driver) for each top-level X window of other processes, until
// it returns FALSE. A handle of another process's window stays valid until
// the next EnumWindows call (which keeps it if it lists the window again)
// and at most until this process ends; GetWindowThreadProcessId, IsIconic,
// ShowWindow (to show it) and SetForegroundWindow take it, every other call
// treats it as no window.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
// The creating thread's id (0 for another process's window); the process
// id through processId.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

// The SDL window of a top-level window, null for child windows and
// non-windows; and back.
SDL_Window* sdlWindowOf(HWND window);
HWND windowFromSdl(SDL_Window* window);
HWND windowFromSdlId(uint32_t windowId);
// The first live top-level window, the one a quit request closes.
HWND firstTopLevelWindow();

// Arms or disarms one WM_MOUSELEAVE for the window (mouse tracking).
void setMouseLeaveTracking(HWND window, bool armed);

} // namespace platform
