// Top-level windows of other processes on the X display, so that a program
// can find and bring forward another running instance. They are reached
// through a connection of their own, apart from SDL's, and only while SDL
// runs on its "x11" driver.
#pragma once

#include "platform/window/Win32Types.h"

#include <vector>

namespace platform {

// An X window of another process as the layer knows it. Its handle is the
// record's address; records are kept for the process's life, so a handle
// never turns into another window.
struct ForeignWindow {
    bool alive = true;
    unsigned long xWindow = 0;
    DWORD processId = 0;
};

// The handles of the other processes' top-level windows (those carrying
// _NET_WM_PID, directly below the root or one level down when a window
// manager re-parents them). Handles of the previous call that are not
// listed again stop being windows. Empty when SDL is not on "x11" or the
// display cannot be opened.
std::vector<HWND> listForeignWindows();
// The record when the handle is a window listed by the last call, else null.
ForeignWindow* liveForeignWindow(HWND window);

// Reads WM_STATE: true when the window is iconic.
bool foreignIsIconic(const ForeignWindow* window);
// Maps and raises the window. Returns whether it was viewable before.
bool foreignShow(const ForeignWindow* window);
// Raises the window and asks the window manager (EWMH _NET_ACTIVE_WINDOW)
// to activate it. False when the window is gone.
bool foreignActivate(const ForeignWindow* window);

} // namespace platform
