// Window-system start-up and shutdown, the window class, the pump and
// process-window activation.
#include "engine/windowsystem/WindowSystem.h"

#include "engine/windowsystem/Widget.h"
#include "platform/system/LastError.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

namespace velmara::windowsystem {

// registerWindowClass registers the class under this name, and MainWindow::create looks it up
// again by it.
const char16_t* const g_windowClassName = u"VelmaraEngine Window";

bool initialize()
{
    // The table comes first so windowProcedure has somewhere to register handlers of windows made
    // later; it stays allocated when the class fails.
    allocateMessagesHandlers();
    if (!registerWindowClass())
        return false;
    platform::ShowCursor(platform::TRUE);
    return true;
}

void shutdown()
{
    // The result of unregistering the class is not checked; it fails while windows of the class
    // still exist.
    destroyCursors();
    unregisterWindowClass();
    freeMessagesHandlers();
}

bool registerWindowClass()
{
    platform::WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.style = WINDOW_CLASS_STYLE;
    description.lpfnWndProc = windowProcedure;
    description.cbClsExtra = 0;
    description.cbWndExtra = 0;
    description.hInstance = platform::GetModuleHandleW(nullptr);
    description.hIcon = nullptr;
    description.hCursor = platform::LoadCursorA(nullptr, platform::MAKEINTRESOURCEA(platform::IDC_ARROW));
    description.hbrBackground = platform::GetStockObject(platform::BLACK_BRUSH);
    description.lpszMenuName = nullptr;
    description.lpszClassName = g_windowClassName;
    description.hIconSm = nullptr;
    if (platform::RegisterClassExW(&description) != 0)
        return true;
    // The class keeps its cursor only when it exists.
    if (description.hCursor != nullptr)
        platform::DestroyCursor(description.hCursor);
    return false;
}

bool unregisterWindowClass()
{
    return platform::UnregisterClassW(g_windowClassName, platform::GetModuleHandleW(nullptr)) != 0;
}

bool setWindowIcon(platform::HWND window)
{
    platform::HICON icon =
        platform::LoadIconW(platform::GetModuleHandleW(nullptr), platform::MAKEINTRESOURCEW(101));
    // A null icon counts as a failure only when the last error is set.
    if (icon == nullptr && platform::GetLastError() != 0)
        return false;
    // Cleared so that a 0 return meaning no previous icon is not taken for a failure: a class with
    // no icon yet returns 0 with the error still 0.
    platform::SetLastError(0);
    // These are class values, so every window of the engine's class gets the icon, with the same
    // handle as both big and small icon.
    if (platform::SetClassLongA(window, platform::GCL_HICON, reinterpret_cast<platform::LONG_PTR>(icon)) == 0 &&
        platform::GetLastError() != 0)
        return false;
    platform::SetLastError(0);
    if (platform::SetClassLongA(window, platform::GCL_HICONSM, reinterpret_cast<platform::LONG_PTR>(icon)) == 0 &&
        platform::GetLastError() != 0)
        return false;
    return true;
}

void pumpMessages()
{
    platform::MSG message;
    // PeekMessageW does not wait: the loop delivers every message queued for this thread and
    // returns once the queue is empty.
    while (platform::PeekMessageW(&message, nullptr, 0, 0, platform::PM_REMOVE)) {
        // Character messages that TranslateMessage posts for key messages are delivered by the
        // same loop.
        platform::TranslateMessage(&message);
        platform::DispatchMessageW(&message);
    }
}

namespace {

struct ProcessWindowSearch {
    uint32_t processId;
    platform::HWND found;
};

platform::BOOL findProcessWindow(platform::HWND window, platform::LPARAM lParam)
{
    auto* search = reinterpret_cast<ProcessWindowSearch*>(lParam);
    platform::DWORD processId = 0;
    platform::GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId)
        return platform::TRUE;
    search->found = window;
    // FALSE stops EnumWindows at the first top-level window of the process in the enumeration's
    // order, visible or not.
    return platform::FALSE;
}

} // namespace

bool activateProcessWindow(uint32_t processId)
{
    ProcessWindowSearch search{processId, nullptr};
    platform::EnumWindows(findProcessWindow, reinterpret_cast<platform::LPARAM>(&search));
    if (search.found == nullptr)
        return false;
    // A minimised window is only restored, and only one that is not minimised is brought to the
    // foreground; the result is true once a window was found, whatever these calls return.
    if (platform::IsIconic(search.found))
        platform::ShowWindow(search.found, platform::SW_RESTORE);
    else
        platform::SetForegroundWindow(search.found);
    return true;
}

bool setFocus(Widget* widget)
{
    if (widget == nullptr || widget->window == nullptr)
        return false;
    // True whenever the widget has a window, whatever SetFocus returns.
    platform::SetFocus(widget->window);
    return true;
}

} // namespace velmara::windowsystem
