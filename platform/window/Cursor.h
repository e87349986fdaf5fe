// Mouse cursors: the system shapes, built cursors, the display counter and
// the pointer position.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

// A system cursor by its IDC_ id (through MAKEINTRESOURCEA). Each call
// gives a cursor of its own, which DestroyCursor frees.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// A cursor from AND and XOR bit planes, one bit a pixel, rows padded to
// whole bytes. AND 1 with XOR 0 is transparent.
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height,
                     const void* andPlane, const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor);
// Shows the cursor now; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// The display counter: starts at 0, moves by one a call, the pointer is
// shown while it is 0 or more. Returns the new count.
int ShowCursor(BOOL show);
// Screen coordinates of the pointer.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// What a cursor handle stands for (for tests and drivers).
struct CursorInfo {
    uintptr_t systemId;  // IDC_ value, 0 for a built cursor
    int width;
    int height;
    int hotX;
    int hotY;
    bool invisible;      // every pixel transparent
    bool shownBySdl;     // SDL could make a cursor of it on this display
};
bool getCursorInfo(HCURSOR cursor, CursorInfo* info);
// The cursor last shown through SetCursor or a class cursor.
HCURSOR currentCursor();

// Internal: shows a class cursor.
void applyCursor(HCURSOR cursor);

} // namespace platform
