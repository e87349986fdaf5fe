// The engine's top-level window.
#include "engine/windowsystem/MainWindow.h"

#include "engine/windowsystem/WideText.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/system/LastError.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

namespace velmara::windowsystem {

bool MainWindow::handleMessage(MessageCall& call)
{
    const platform::MSG& message = *call.message;
    if (message.message != platform::WM_MOVE && message.message != platform::WM_SIZE)
        return Widget::handleMessage(call);
    // The message's window, not ours: the first WM_MOVE and WM_SIZE arrive
    // while the window is being created.
    platform::RECT rect{0, 0, 0, 0};
    // A failed query leaves the rectangle all 0, and that is stored as is.
    platform::GetWindowRect(message.hwnd, &rect);
    if (message.message == platform::WM_MOVE) {
        platform::POINT topLeft{rect.left, rect.top};
        if (platform::HWND parent = platform::GetParent(message.hwnd))
            platform::ScreenToClient(parent, &topLeft);
        windowPosition = Position{topLeft.x, topLeft.y};
    } else {
        windowSize = WindowSize{rect.right - rect.left, rect.bottom - rect.top};
    }
    // The base handler still runs so clientPosition and clientSize follow the client area; its
    // result is overridden, and these two messages always count as handled with 0.
    Widget::handleMessage(call);
    call.result = 0;
    return true;
}

bool MainWindow::create(const String&, uint32_t flags, int32_t x, int32_t y, int32_t width, int32_t height,
                        Widget* parent, uint32_t newId, platform::HFONT font)
{
    platform::HINSTANCE module = platform::GetModuleHandleW(nullptr);
    platform::WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    // The engine's class is checked before any existing window is touched, so a false here keeps
    // the old window.
    if (!platform::GetClassInfoExW(module, g_windowClassName, &description))
        return false;
    // As Widget::create: a second create replaces the window, it does not
    // leave the first one behind.
    if (window != nullptr)
        destroy();
    // Passing this as WindowMessagesHandler*, the type windowProcedure casts lpCreateParams back
    // to, lets it register the pair at WM_NCCREATE, so this object sees its own creation messages;
    // unlike Widget::create, no GWL_USERDATA pointer is stored.
    platform::HWND created = platform::CreateWindowExW(
        nativeExStyle(flags), g_windowClassName, u"", nativeStyle(flags), x, y, width, height,
        parent != nullptr ? parent->window : nullptr, reinterpret_cast<platform::HMENU>(uintptr_t{newId}), module,
        static_cast<WindowMessagesHandler*>(this));
    // Any old window is already gone, so a failure leaves window null.
    if (created == nullptr)
        return false;
    window = created;
    styleFlags = flags;
    id = newId;
    if (font != nullptr)
        platform::SendMessageW(window, platform::WM_SETFONT, reinterpret_cast<platform::WPARAM>(font),
                               platform::TRUE);
    return true;
}

bool MainWindow::setStyle(uint32_t flags)
{
    // Clearing the last error first tells a previous style of 0 apart from a failure, since both
    // return 0.
    platform::SetLastError(0);
    if (platform::SetWindowLongW(window, platform::GWL_EXSTYLE, nativeExStyle(flags)) == 0 &&
        platform::GetLastError() != 0)
        return false;
    // On a false return styleFlags keeps the old flags, though the extended style may already be
    // set.
    if (platform::SetWindowLongW(window, platform::GWL_STYLE, static_cast<int32_t>(nativeStyle(flags))) == 0 &&
        platform::GetLastError() != 0)
        return false;
    // SWP_FRAMECHANGED makes the new styles take effect; the same call sets or clears topmost and
    // shows the window, keeping size and position.
    platform::SetWindowPos(window, (flags & STYLE_TOPMOST) != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOSIZE | platform::SWP_NOMOVE | platform::SWP_FRAMECHANGED |
                               platform::SWP_SHOWWINDOW);
    styleFlags = flags;
    return true;
}

bool MainWindow::setTitle(const String& text)
{
    WideText title(text);
    // WideText lives until the call returns, so the UTF-16 pointer stays valid for it.
    return platform::SetWindowTextW(window, title.c_str()) != 0;
}

} // namespace velmara::windowsystem
