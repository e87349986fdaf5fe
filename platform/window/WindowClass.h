// Window classes: registration, look-up and the per-class cursor and icons.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

// Registers a class; starts SDL video, since every class exists to make
// windows. Returns 0 when the class exists already or video cannot start.
ATOM RegisterClassExW(const WNDCLASSEXW* description);
// Fails while windows of the class still exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* description);

// Class values of a window's class: GCL_HCURSOR, GCL_HICON, GCL_HICONSM.
// Pointer-sized, as the handles they hold.
ULONG_PTR GetClassLongA(HWND window, int index);
ULONG_PTR SetClassLongA(HWND window, int index, LONG_PTR value);

// The one module of the program.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// Stock drawing objects exist only as tokens: nothing here paints.
HGDIOBJ GetStockObject(int object);
// The program carries no icon resources; always null with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

} // namespace platform
