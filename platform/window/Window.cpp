// Windows over SDL. The layer keeps the geometry it last set or was told
// by SDL, so queries answer at once and in the units the engine expects:
// the frame is 0, the client area is the outer rectangle.
#include "platform/window/Window.h"

#include "platform/system/LastError.h"
#include "platform/system/WideText.h"
#include "platform/window/ForeignWindow.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/SdlVideo.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowRecord.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// These only hint the next SDL_CreateWindow call, so they must be set before the window exists.
void setOpenGLAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Every window ever made. Records of destroyed windows stay (not alive),
// so a stale handle is never taken for a new window.
std::vector<std::unique_ptr<WindowRecord>>& windows()
{
    // A function-local static, so it exists on first use whatever the static construction order.
    // Records are never erased, so every HWND stays a valid address for the life of the process.
    static std::vector<std::unique_ptr<WindowRecord>> list;
    return list;
}

// Both may end up naming a destroyed window, so readers pass them through liveWindow.
HWND g_active = nullptr;
HWND g_focus = nullptr;
// The Linux thread id of the first window creation, reported for every window by
// GetWindowThreadProcessId.
DWORD g_threadId = 0;

// The default-placement sentinel. An x or y equal to it lets SDL choose the position; a width or
// height equal to it gives 0.
constexpr int useDefault = static_cast<int>(0x80000000u);

LRESULT send(WindowRecord* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the procedure directly, with no queue. The procedure may destroy w, so callers check
    // w->alive again afterwards.
    return w->procedure(w, message, wParam, lParam);
}

// The screen position of a window's client area.
void clientOrigin(const WindowRecord* w, int* x, int* y)
{
    int ox = w->x;
    int oy = w->y;
    // A child's position is in its parent's client area; the chain ends at
    // a top-level window, whose position is on the screen.
    while ((w->style & WS_CHILD) != 0 && w->parent != nullptr) {
        // For example, a child at (10, 20) inside a top-level window at (100, 50) has its client
        // area at (110, 70).
        w = w->parent;
        ox += w->x;
        oy += w->y;
    }
    *x = ox;
    *y = oy;
}

void applyStyle(WindowRecord* w)
{
    if (w->sdl == nullptr)
        return;
    // A popup without a caption stays borderless even with WS_BORDER or WS_THICKFRAME. WS_POPUP |
    // WS_THICKFRAME gives no border but a resizable window.
    bool popupOnly = (w->style & WS_POPUP) != 0 && (w->style & WS_CAPTION) == 0;
    bool bordered = !popupOnly && (w->style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME)) != 0;
    SDL_SetWindowBordered(w->sdl, bordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w->sdl, (w->style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(w->sdl, (w->exStyle & WS_EX_TOPMOST) != 0 ? SDL_TRUE : SDL_FALSE);
}

void sendSize(WindowRecord* w)
{
    // Minimised wins over maximised, and a minimised window reports a size of 0.
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : (w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
    LPARAM size = w->minimized ? 0 : makeLParam(w->width, w->height);
    send(w, WM_SIZE, kind, size);
}

void sendMove(WindowRecord* w)
{
    // The position is relative to the parent's client area for a child and on the screen for a
    // top-level window.
    send(w, WM_MOVE, 0, makeLParam(w->x, w->y));
}

void deactivate(WindowRecord* w)
{
    // Only the active window is deactivated; a call for any other window does nothing.
    if (g_active != w)
        return;
    g_active = nullptr;
    if (g_focus == w)
        g_focus = nullptr;
    // State is cleared before the messages go out, so a procedure that calls GetActiveWindow or
    // GetFocus sees none.
    send(w, WM_ACTIVATE, WA_INACTIVE, 0);
    send(w, WM_ACTIVATEAPP, FALSE, 0);
}

// Top-level windows become active when shown or brought forward, as the
// window manager would do on Windows; the procedure hears of it at once.
void activate(WindowRecord* w)
{
    // Child windows never become active, and activating the window that is already active sends
    // nothing.
    if ((w->style & WS_CHILD) != 0 || g_active == w)
        return;
    // liveWindow skips a g_active that was already destroyed, so no dead window is sent the
    // deactivation messages.
    if (WindowRecord* previous = liveWindow(g_active))
        deactivate(previous);
    g_active = w;
    g_focus = w;
    // On activation WM_ACTIVATEAPP goes before WM_ACTIVATE; deactivate sends them in the opposite
    // order.
    send(w, WM_ACTIVATEAPP, TRUE, 0);
    send(w, WM_ACTIVATE, WA_ACTIVE, 0);
}

void destroyRecord(WindowRecord* w)
{
    // alive is cleared first, so liveWindow rejects the handle from this point on.
    w->alive = false;
    if (w->sdl != nullptr) {
        SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    }
    // The count never goes below 0.
    if (w->windowClass != nullptr && w->windowClass->windowCount > 0)
        --w->windowClass->windowCount;
    w->windowClass = nullptr;
    forgetQueuedMessages(w);
}

} // namespace

// A linear search of every window ever made, live or dead. A pointer that is not in the list, or a
// dead record, gives null, so a stale or foreign handle is never dereferenced.
WindowRecord* liveWindow(HWND window)
{
    if (window == nullptr)
        return nullptr;
    for (auto& w : windows()) {
        if (w.get() == window)
            return w->alive ? window : nullptr;
    }
    return nullptr;
}

// Records an activation change without sending any messages, unlike activate. The window takes the
// focus only when no live window holds it.
void noteActivation(HWND window, bool active)
{
    if (active) {
        g_active = window;
        if (g_focus == nullptr || liveWindow(g_focus) == nullptr)
            g_focus = window;
    } else if (g_active == window) {
        g_active = nullptr;
        g_focus = nullptr;
    }
}

// Steps run in order: find the class, check the parent, start SDL video, build the record, make
// the SDL window (top-level only), then send WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and call
// ShowWindow last if WS_VISIBLE was asked for.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    ClassRecord* cls = findClass(className);
    if (cls == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & static_cast<DWORD>(WS_CHILD)) != 0;
    // A child needs a live parent, and so does any window that is given a parent.
    if ((child || parent != nullptr) && liveWindow(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!ensureSdlVideo()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    WindowRecord* w = record.get();
    w->windowClass = cls;
    w->procedure = cls->procedure;
    w->parent = parent;
    // The visible, minimised and maximised bits are kept as separate state; ShowWindow sets them
    // later.
    w->style = static_cast<LONG>(style) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->title = windowName != nullptr ? windowName : u"";
    w->x = x == useDefault ? 0 : x;
    w->y = y == useDefault ? 0 : y;
    // A default or negative size becomes 0 in the record.
    w->width = width == useDefault || width < 0 ? 0 : width;
    w->height = height == useDefault || height < 0 ? 0 : height;

    // Child windows get no SDL window of their own; they exist only as records placed in their
    // parent.
    if (!child) {
        std::string title = wideToDisplayText(w->title.c_str());
        int sx = x == useDefault ? SDL_WINDOWPOS_UNDEFINED : x;
        int sy = y == useDefault ? SDL_WINDOWPOS_UNDEFINED : y;
        // SDL needs a positive size, so a 0 x 0 window is made 1 x 1 in SDL while the record keeps
        // 0.
        int sw = w->width > 0 ? w->width : 1;
        int sh = w->height > 0 ? w->height : 1;
        // Created hidden; ShowWindow makes it visible.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        // On X11 the window's visual is fixed here, so the OpenGL device
        // layer's needs (8-bit colour and alpha, 24-bit depth, 8-bit
        // stencil, double buffering, fixed-function calls) are asked for
        // before any context exists.
        setOpenGLAttributes();
        w->sdl = SDL_CreateWindow(title.c_str(), sx, sy, sw, sh, flags | SDL_WINDOW_OPENGL);
        // A display without such a visual still gets an OpenGL window of
        // what it has; video drivers without OpenGL (the dummy one) still
        // give windows.
        if (w->sdl == nullptr) {
            // The second try drops the size requests but keeps the compatibility profile.
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            w->sdl = SDL_CreateWindow(title.c_str(), sx, sy, sw, sh, flags | SDL_WINDOW_OPENGL);
        }
        // The last try asks for no OpenGL at all.
        if (w->sdl == nullptr)
            w->sdl = SDL_CreateWindow(title.c_str(), sx, sy, sw, sh, flags);
        if (w->sdl == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Lets windowFromSdl get from an SDL window back to its record.
        SDL_SetWindowData(w->sdl, "platform.hwnd", w);
        // Reads back the position SDL chose when the default placement was asked for.
        SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
        applyStyle(w);
    }
    if (g_threadId == 0)
        g_threadId = static_cast<DWORD>(syscall(SYS_gettid));
    // The window is counted and listed before any message is sent, because a failed creation tears
    // down through DestroyWindow, which finds windows only through liveWindow.
    ++cls->windowCount;
    windows().push_back(std::move(record));

    CREATESTRUCTW create{param,   instance, menu,        parent,          w->height, w->width,
                         w->y,    w->x,     w->style,    w->title.c_str(), className, exStyle};
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // A result of 0 from WM_NCCREATE, or -1 from WM_CREATE, aborts creation. The procedure may
    // also destroy the window itself, which the alive check catches.
    if (send(w, WM_NCCREATE, 0, createParam) == 0 || !w->alive) {
        DestroyWindow(w);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (send(w, WM_CREATE, 0, createParam) == -1 || !w->alive) {
        DestroyWindow(w);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Windows reports the first size and position before the creating
    // call returns; the engine's window object fills its fields from them.
    sendSize(w);
    // The procedure may destroy the window while handling WM_SIZE or WM_MOVE, so each step checks
    // alive again.
    if (w->alive)
        sendMove(w);
    if (!w->alive)
        return nullptr;
    if ((style & static_cast<DWORD>(WS_VISIBLE)) != 0)
        ShowWindow(w, SW_SHOW);
    return w;
}

BOOL DestroyWindow(HWND window)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent here in the order WM_ACTIVATE then WM_ACTIVATEAPP, the same order deactivate uses.
    if (g_active == w) {
        g_active = nullptr;
        send(w, WM_ACTIVATE, WA_INACTIVE, 0);
        send(w, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (g_focus == w)
        g_focus = nullptr;
    // Hidden before WM_DESTROY, so nothing of the window stays on screen while the procedures tear
    // down.
    if (w->sdl != nullptr)
        SDL_HideWindow(w->sdl);
    w->visible = false;
    send(w, WM_DESTROY, 0, 0);
    // Collect first: the children's procedures may make or destroy windows.
    std::vector<HWND> children;
    for (auto& other : windows()) {
        if (other->alive && other->parent == w && other.get() != w)
            children.push_back(other.get());
    }
    // A child already destroyed by an earlier sibling's procedure fails liveWindow inside
    // DestroyWindow, so it is skipped.
    for (HWND child : children)
        DestroyWindow(child);
    if (!w->alive)
        return TRUE;  // the procedure destroyed it while handling WM_DESTROY
    send(w, WM_NCDESTROY, 0, 0);
    // The WM_NCDESTROY handler may already have destroyed the window; the alive check keeps
    // destroyRecord from running twice.
    if (w->alive)
        destroyRecord(w);
    // Every record, live or dead, that still names w as its parent is cut loose, so no parent
    // chain passes through the dead window.
    for (auto& other : windows()) {
        if (other->parent == w)
            other->parent = nullptr;
    }
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held, so Alt+F4 becomes SC_CLOSE and then WM_CLOSE.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0)
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongW(HWND window, int index)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: {
        // The stored style plus the state bits: a visible, maximised WS_OVERLAPPED window reads
        // 0x11000000.
        LONG style = w->style;
        if (w->visible)
            style |= WS_VISIBLE;
        if (w->minimized)
            style |= WS_MINIMIZE;
        if (w->maximized)
            style |= WS_MAXIMIZE;
        // Going through DWORD zero-extends the value, so WS_POPUP comes back as 0x80000000 rather
        // than a negative number.
        return static_cast<LONG_PTR>(static_cast<DWORD>(style));
    }
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    // An unknown index gives 0 with ERROR_INVALID_INDEX; only the error code tells it apart from a
    // stored 0.
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Read before the change. For an unknown index this sets ERROR_INVALID_INDEX, and the switch
    // below then returns 0.
    LONG_PTR previous = GetWindowLongW(window, index);
    switch (index) {
    case GWL_STYLE: {
        LONG style = static_cast<LONG>(value);
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        // A new style without the maximised bit ends the maximised state,
        // as it does on Windows. Visibility stays as it is: the callers
        // show the window again with SetWindowPos, and hiding it in
        // between would only make it flicker.
        bool wasMaximized = w->maximized;
        w->maximized = (style & WS_MAXIMIZE) != 0;
        w->minimized = (style & WS_MINIMIZE) != 0;
        if (w->sdl != nullptr && wasMaximized && !w->maximized)
            SDL_RestoreWindow(w->sdl);
        applyStyle(w);
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        applyStyle(w);
        break;
    case GWL_USERDATA: w->userData = value; break;
    default: return 0;
    }
    return previous;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // insertAfter matters only for topmost; any other value leaves the style as it is. Child
    // windows, which have no SDL window, skip this step.
    if ((flags & SWP_NOZORDER) == 0 && w->sdl != nullptr) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        applyStyle(w);
    }
    if ((flags & SWP_FRAMECHANGED) != 0)
        applyStyle(w);
    // Only real changes count, so a call with the current geometry sends no WM_SIZE or WM_MOVE.
    bool moved = (flags & SWP_NOMOVE) == 0 && (x != w->x || y != w->y);
    bool sized = (flags & SWP_NOSIZE) == 0 && (width != w->width || height != w->height);
    if (sized) {
        // A negative size is stored as 0, and SDL again gets at least 1.
        w->width = width < 0 ? 0 : width;
        w->height = height < 0 ? 0 : height;
        if (w->sdl != nullptr)
            SDL_SetWindowSize(w->sdl, w->width > 0 ? w->width : 1, w->height > 0 ? w->height : 1);
    }
    if (moved) {
        w->x = x;
        w->y = y;
        if (w->sdl != nullptr)
            SDL_SetWindowPosition(w->sdl, x, y);
    }
    if ((flags & SWP_SHOWWINDOW) != 0 && !w->visible)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0 && w->visible)
        ShowWindow(window, SW_HIDE);
    // The size and move messages come after any show or hide, and only if those steps left the
    // window alive.
    if (sized && w->alive)
        sendSize(w);
    if (moved && w->alive)
        sendMove(w);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    // The repaint flag is ignored; the move changes neither the z-order nor activation.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x = 0;
    int y = 0;
    clientOrigin(w, &x, &y);
    *rect = RECT{x, y, x + w->width, y + w->height};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, w->width, w->height};
    return TRUE;
}

HWND GetParent(HWND window)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A parent that has been destroyed reads as null.
    return liveWindow(w->parent);
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    WindowRecord* w = liveWindow(window);
    // Fails without setting a last error.
    if (w == nullptr || point == nullptr)
        return FALSE;
    int x = 0;
    int y = 0;
    clientOrigin(w, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    int x = 0;
    int y = 0;
    clientOrigin(w, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    // Foreign windows are checked first, because liveWindow does not know them.
    if (ForeignWindow* foreign = liveForeignWindow(window)) {
        // Another process's window can only be brought into view.
        if (command == SW_HIDE || command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
            command == SW_SHOWMINNOACTIVE) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        return foreignShow(foreign) ? TRUE : FALSE;
    }
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The return value is the visibility before the call, whatever the command.
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    bool wasMinimized = w->minimized;
    bool wasMaximized = w->maximized;
    if (command == SW_HIDE) {
        if (w->sdl != nullptr)
            SDL_HideWindow(w->sdl);
        w->visible = false;
        deactivate(w);
        return wasVisible;
    }
    w->visible = true;
    if (w->sdl != nullptr)
        SDL_ShowWindow(w->sdl);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->minimized = true;
        if (w->sdl != nullptr)
            SDL_MinimizeWindow(w->sdl);
        break;
    case SW_MAXIMIZE:
        w->minimized = false;
        w->maximized = true;
        if (w->sdl != nullptr)
            SDL_MaximizeWindow(w->sdl);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        // SW_RESTORE on a minimised window that was maximised goes back to maximised;
        // SW_SHOWNORMAL always clears both states.
        if (w->minimized && command == SW_RESTORE && wasMaximized) {
            w->minimized = false;  // back to the maximised state it left
        } else {
            w->minimized = false;
            w->maximized = false;
        }
        // SDL is asked to restore only when the window was minimised or maximised.
        if (w->sdl != nullptr && (wasMinimized || wasMaximized))
            SDL_RestoreWindow(w->sdl);
        break;
    default: break;
    }
    // WM_SIZE goes out only when the minimised or maximised state changed, not on a plain show.
    if (w->minimized != wasMinimized || w->maximized != wasMaximized)
        sendSize(w);
    if (!w->alive)
        return wasVisible;
    // SW_SHOWNA and SW_SHOWNOACTIVATE show without activating; SW_MINIMIZE and SW_SHOWMINNOACTIVE
    // also deactivate the window if it was active.
    bool activates = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                     command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
    if (command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE)
        deactivate(w);
    else if (activates)
        activate(w);
    return wasVisible;
}

BOOL IsWindow(HWND window)
{
    return liveWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    if (ForeignWindow* foreign = liveForeignWindow(window))
        return foreignIsIconic(foreign) ? TRUE : FALSE;
    WindowRecord* w = liveWindow(window);
    return w != nullptr && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    WindowRecord* w = liveWindow(window);
    return w != nullptr && w->maximized ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    WindowRecord* w = liveWindow(window);
    // The window is visible only if it and each parent up to the first top-level window are
    // visible. A dead parent ends the walk, and an unknown handle never enters the loop and gives
    // FALSE.
    for (WindowRecord* p = w; p != nullptr; p = liveWindow(p->parent)) {
        if (!p->visible)
            return FALSE;
        if ((p->style & WS_CHILD) == 0)
            break;
    }
    return w != nullptr ? TRUE : FALSE;
}

HWND SetFocus(HWND window)
{
    HWND previous = liveWindow(g_focus);
    // Passing null clears the focus without deactivating any window.
    if (window == nullptr) {
        g_focus = nullptr;
        return previous;
    }
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    WindowRecord* top = w;
    // Focus on a child raises and activates its top-level window, then gives the focus to the
    // child itself.
    while ((top->style & WS_CHILD) != 0 && liveWindow(top->parent) != nullptr)
        top = top->parent;
    if (top->sdl != nullptr)
        SDL_RaiseWindow(top->sdl);
    activate(top);
    g_focus = w;
    return previous;
}

HWND GetFocus()
{
    return liveWindow(g_focus);
}

HWND GetActiveWindow()
{
    return liveWindow(g_active);
}

HWND GetForegroundWindow()
{
    // The same as GetActiveWindow: only this process's windows are tracked.
    return liveWindow(g_active);
}

BOOL SetForegroundWindow(HWND window)
{
    if (ForeignWindow* foreign = liveForeignWindow(window)) {
        if (!foreignActivate(foreign)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        return TRUE;
    }
    WindowRecord* w = liveWindow(window);
    // Child windows cannot be made foreground.
    if (w == nullptr || (w->style & WS_CHILD) != 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->sdl != nullptr)
        SDL_RaiseWindow(w->sdl);
    activate(w);
    return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->title = text != nullptr ? text : u"";
    if (w->sdl != nullptr)
        SDL_SetWindowTitle(w->sdl, wideToDisplayText(w->title.c_str()).c_str());
    return TRUE;
}

const char16_t* windowTitle(HWND window)
{
    WindowRecord* w = liveWindow(window);
    // The pointer holds only until the next SetWindowTextW replaces the title.
    return w != nullptr ? w->title.c_str() : nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
    if (callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Copy first: the callback may create or destroy windows.
    std::vector<HWND> tops;
    for (auto& w : windows()) {
        if (w->alive && (w->style & WS_CHILD) == 0)
            tops.push_back(w.get());
    }
    // Each handle is checked again, so a window destroyed by an earlier callback is skipped. A
    // callback that returns FALSE ends the whole walk, and the foreign windows are then never
    // visited.
    for (HWND h : tops) {
        if (liveWindow(h) != nullptr && !callback(h, lParam))
            return TRUE;
    }
    // Foreign windows follow this process's windows.
    for (HWND h : listForeignWindows()) {
        if (liveForeignWindow(h) != nullptr && !callback(h, lParam))
            break;
    }
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    if (ForeignWindow* foreign = liveForeignWindow(window)) {
        if (processId != nullptr)
            *processId = foreign->processId;
        return 0;  // the other process's threads are not known
    }
    if (liveWindow(window) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr)
        *processId = static_cast<DWORD>(getpid());
    // Every window of the layer reports the thread of the first window creation.
    return g_threadId;
}

SDL_Window* sdlWindowOf(HWND window)
{
    WindowRecord* w = liveWindow(window);
    return w != nullptr ? w->sdl : nullptr;
}

HWND windowFromSdl(SDL_Window* window)
{
    if (window == nullptr)
        return nullptr;
    // The stored pointer still goes through liveWindow, so the data of a destroyed window never
    // yields a handle.
    return liveWindow(static_cast<HWND>(SDL_GetWindowData(window, "platform.hwnd")));
}

HWND windowFromSdlId(uint32_t windowId)
{
    // Without SDL video running there are no SDL windows to look up.
    if (!isSdlVideoRunning())
        return nullptr;
    return windowFromSdl(SDL_GetWindowFromID(windowId));
}

HWND firstTopLevelWindow()
{
    // The list keeps creation order, so this is the oldest live top-level window.
    for (auto& w : windows()) {
        if (w->alive && (w->style & WS_CHILD) == 0)
            return w.get();
    }
    return nullptr;
}

void setMouseLeaveTracking(HWND window, bool armed)
{
    // Unknown or dead windows are ignored.
    if (WindowRecord* w = liveWindow(window))
        w->trackMouseLeave = armed;
}

} // namespace platform
