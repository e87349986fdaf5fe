// The handle, record and message-number shapes the engine's window code
// works with, kept as the engine expects them from a Win32-style windowing
// layer. Handles are opaque pointers owned by this layer.
#pragma once

#include <cstdint>

namespace platform {

using BOOL = int;
using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;  // pointer-sized, as on 64-bit Windows
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using ATOM = uint16_t;
using LPCSTR = const char*;
using LPCWSTR = const char16_t*;

// HWND points at one of these records. Window.cpp checks a handle against its list of records
// before it reads one, so a handle from a destroyed window is rejected.
struct WindowRecord;          // one window of the layer
struct CursorRecord;          // one cursor of the layer
using HWND = WindowRecord*;
using HCURSOR = CursorRecord*;
using HICON = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using HANDLE = void*;
using HFONT = void*;
using HBRUSH = void*;
using HMENU = void*;
using HGDIOBJ = void*;
using HMONITOR = void*;
using HDC = void*;
using HLOCAL = void*;

// BOOL is a plain int, so test results against FALSE rather than comparing them to TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// A queued or sent window message.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // For WM_TOUCH this holds the SDL event timestamp.
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Parameters of a window being created, handed with WM_NCCREATE and WM_CREATE.
struct CREATESTRUCTW {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // The fields run cy, cx, y, x. CreateWindowExW fills this struct by position, so reordering
    // the fields would swap the values.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char16_t* lpszName;
    const char16_t* lpszClass;
    DWORD dwExStyle;
};

// loWord and hiWord read the unsigned 16-bit halves: for 0x0003FFFF, loWord is 65535 and hiWord is
// 3.
constexpr LONG loWord(LPARAM v) { return static_cast<LONG>(static_cast<uint16_t>(v & 0xFFFF)); }
constexpr LONG hiWord(LPARAM v) { return static_cast<LONG>(static_cast<uint16_t>((v >> 16) & 0xFFFF)); }
// The signed forms suit coordinates that may be negative: signedLoWord(0x0003FFFF) is -1.
constexpr LONG signedLoWord(LPARAM v) { return static_cast<LONG>(static_cast<int16_t>(v & 0xFFFF)); }
constexpr LONG signedHiWord(LPARAM v) { return static_cast<LONG>(static_cast<int16_t>((v >> 16) & 0xFFFF)); }
// Keeps only the low 16 bits of each value: makeLParam(-1, 2) is 0x0002FFFF, and a width of 70000
// packs as 4464.
constexpr LPARAM makeLParam(LONG lo, LONG hi)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(hi & 0xFFFF) << 16) | static_cast<uint32_t>(lo & 0xFFFF));
}

// Window messages the engine handles.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// lParam carries an HTOUCHINPUT and wParam the number of records.
constexpr UINT WM_TOUCH = 0x0240;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// WM_SYSCOMMAND codes.
constexpr WPARAM SC_SIZE = 0xF000;
// DefWindowProcW masks wParam with 0xFFF0 before it compares against these codes, so the low four
// bits are ignored.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
// sendSize picks one of these; with SIZE_MINIMIZED the size in lParam is 0.
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;


// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Window styles.
constexpr LONG WS_OVERLAPPED = 0x00000000;
// 0x80000000 does not fit in a LONG, so the unsigned value is cast and the result is negative.
constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000u);
constexpr LONG WS_CHILD = 0x40000000;
// WS_MINIMIZE, WS_VISIBLE and WS_MAXIMIZE are never kept in a window's stored style.
// GetWindowLongW adds them from the window's state flags.
constexpr LONG WS_MINIMIZE = 0x20000000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_DISABLED = 0x08000000;
constexpr LONG WS_CLIPSIBLINGS = 0x04000000;
constexpr LONG WS_CLIPCHILDREN = 0x02000000;
constexpr LONG WS_MAXIMIZE = 0x01000000;
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so any test against WS_CAPTION
// also matches a plain border bit.
constexpr LONG WS_CAPTION = 0x00C00000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_DLGFRAME = 0x00400000;
constexpr LONG WS_SYSMENU = 0x00080000;
// This bit alone decides whether the SDL window is resizable.
constexpr LONG WS_THICKFRAME = 0x00040000;
constexpr LONG WS_MINIMIZEBOX = 0x00020000;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
// SetWindowPos turns it on with HWND_TOPMOST and off with HWND_NOTOPMOST, and applyStyle passes it
// to SDL as always-on-top.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window and class long indices.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GCL_HICONSM = -34;
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HICON = -14;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
// ShowWindow treats SW_HIDE apart. Every other command makes the window visible before its
// minimise, maximise or restore step.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags and the special insert-after handles.
constexpr UINT SWP_NOSIZE = 0x0001;
// SWP_NOMOVE and SWP_NOSIZE make SetWindowPos ignore the x and y, or the width and height,
// arguments.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
// SWP_SHOWWINDOW together with SWP_NOACTIVATE shows the window with SW_SHOWNA, which leaves
// activation alone.
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
// reinterpret_cast is not allowed in a constant expression, so -1 and -2 as handles are inline
// functions behind macros. They are only compared, never dereferenced.
inline HWND hwndTopmost() { return reinterpret_cast<HWND>(static_cast<intptr_t>(-1)); }
inline HWND hwndNoTopmost() { return reinterpret_cast<HWND>(static_cast<intptr_t>(-2)); }
#define HWND_TOPMOST (::platform::hwndTopmost())
#define HWND_NOTOPMOST (::platform::hwndNoTopmost())

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Key and button state flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// These name a button in the high word of an X-button message's wParam, unlike the MK_ masks of
// the low word.
constexpr WPARAM XBUTTON1 = 0x0001;
constexpr WPARAM XBUTTON2 = 0x0002;
// The wheel amount of one notch; two notches scrolling forward give 240.
constexpr int WHEEL_DELTA = 120;

// The stock object the window class paints its background with.
constexpr int BLACK_BRUSH = 4;

// Cursor resource ids of the system cursors.
constexpr uintptr_t IDC_ARROW = 32512;
// All of these are below 65536, so IS_INTRESOURCE recognises them after MAKEINTRESOURCE.
constexpr uintptr_t IDC_IBEAM = 32513;
constexpr uintptr_t IDC_WAIT = 32514;
constexpr uintptr_t IDC_CROSS = 32515;
constexpr uintptr_t IDC_UPARROW = 32516;
constexpr uintptr_t IDC_SIZENWSE = 32642;
constexpr uintptr_t IDC_SIZENESW = 32643;
constexpr uintptr_t IDC_SIZEWE = 32644;
constexpr uintptr_t IDC_SIZENS = 32645;
constexpr uintptr_t IDC_SIZEALL = 32646;
constexpr uintptr_t IDC_NO = 32648;
constexpr uintptr_t IDC_HAND = 32649;
constexpr uintptr_t IDC_APPSTARTING = 32650;
constexpr uintptr_t IDC_HELP = 32651;
// The result only carries a number; it must never be read as text.
inline LPCSTR MAKEINTRESOURCEA(uintptr_t id) { return reinterpret_cast<LPCSTR>(id); }
inline LPCWSTR MAKEINTRESOURCEW(uintptr_t id) { return reinterpret_cast<LPCWSTR>(id); }
// A name that is really a small resource number, as MAKEINTRESOURCE makes it.
inline bool IS_INTRESOURCE(const void* name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Error codes of the window calls, beside those of platform/system/LastError.h.
constexpr uint32_t ERROR_NOT_SUPPORTED = 50;
// The window calls report a handle that fails liveWindow with ERROR_INVALID_WINDOW_HANDLE.
constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr uint32_t ERROR_INVALID_CURSOR_HANDLE = 1402;
constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr uint32_t ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr uint32_t ERROR_INVALID_INDEX = 1413;
constexpr uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// The description of a window class.
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

} // namespace platform
