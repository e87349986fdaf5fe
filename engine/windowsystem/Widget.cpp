// The engine object around one native window.
#include "engine/windowsystem/Widget.h"

#include "engine/windowsystem/WideText.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

namespace velmara::windowsystem {

uint32_t nativeStyle(uint32_t styleFlags)
{
    // Flags combine by OR and unknown bits are dropped: STYLE_CAPTION | STYLE_SYSTEM_MENU (6)
    // gives 0x06C80000, and 0 gives 0.
    uint32_t style = 0;
    if ((styleFlags & STYLE_CHILD) != 0)
        style |= 0x40000000;  // WS_CHILD
    if ((styleFlags & STYLE_CAPTION) != 0)
        style |= 0x06C00000;  // WS_CAPTION, WS_CLIPSIBLINGS, WS_CLIPCHILDREN
    if ((styleFlags & STYLE_SYSTEM_MENU) != 0)
        style |= 0x00080000;  // WS_SYSMENU
    if ((styleFlags & STYLE_MINIMIZE_MAXIMIZE) != 0)
        style |= 0x00030000;  // WS_MINIMIZEBOX, WS_MAXIMIZEBOX
    if ((styleFlags & STYLE_POPUP) != 0)
        style |= 0x86080000;  // WS_POPUP, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_SYSMENU
    return style;
}

uint32_t nativeExStyle(uint32_t styleFlags)
{
    // STYLE_TOPMOST is the only flag with an extended style.
    return (styleFlags & STYLE_TOPMOST) != 0 ? platform::WS_EX_TOPMOST : 0;
}

bool Widget::handleMessage(MessageCall& call)
{
    const platform::MSG& message = *call.message;
    if (message.message == platform::WM_MOVE) {
        // WM_MOVE packs the client area's top-left in lParam; the words are read signed because it
        // can lie left of or above the origin.
        clientPosition.x = platform::signedLoWord(message.lParam);
        clientPosition.y = platform::signedHiWord(message.lParam);
    } else if (message.message == platform::WM_SIZE) {
        // WM_SIZE packs the client width and height as unsigned words.
        clientSize.width = static_cast<uint32_t>(platform::loWord(message.lParam));
        clientSize.height = static_cast<uint32_t>(platform::hiWord(message.lParam));
    } else {
        // Other messages count as unhandled, so unless another handler takes them they reach the
        // default procedure.
        return false;
    }
    call.result = 0;
    return true;
}

Widget::~Widget()
{
    // Every pair of this object goes, not only the first: a window made
    // again by create adds a pair of its own, and none may outlive us.
    if (g_messagesHandlers != nullptr)
        unregisterMessagesHandlerEverywhere(this);
    // Here the pairs go before the window is destroyed, so no message sent during DestroyWindow
    // reaches an object being torn down; the user-data pointer is cleared first for the same
    // reason.
    if (window != nullptr) {
        platform::SetWindowLongW(window, platform::GWL_USERDATA, 0);
        platform::DestroyWindow(window);
        window = nullptr;
    }
}

bool Widget::create(const String& className, uint32_t flags, int32_t x, int32_t y, int32_t width,
                    int32_t height, Widget* parent, uint32_t newId, platform::HFONT font)
{
    if (window != nullptr)
        destroy();
    WideText name(className);
    // The class is whichever one is named, not necessarily the engine's, and no creation parameter
    // is passed, so windowProcedure registers no pair for this window.
    platform::HWND created = platform::CreateWindowExW(
        nativeExStyle(flags), name.c_str(), u"", nativeStyle(flags), x, y, width, height,
        parent != nullptr ? parent->window : nullptr, reinterpret_cast<platform::HMENU>(uintptr_t{newId}),
        platform::GetModuleHandleW(nullptr), nullptr);
    // After a failed create the object has no window, even if it had one before.
    if (created == nullptr)
        return false;
    window = created;
    styleFlags = flags;
    id = newId;
    if (font != nullptr)
        platform::SendMessageW(window, platform::WM_SETFONT, reinterpret_cast<platform::WPARAM>(font),
                               platform::TRUE);
    // The window's user data points back at this object until destroy or the destructor clears it.
    platform::SetWindowLongW(window, platform::GWL_USERDATA, reinterpret_cast<platform::LONG_PTR>(this));
    return true;
}

void Widget::destroy()
{
    if (window == nullptr)
        return;
    platform::SetWindowLongW(window, platform::GWL_USERDATA, 0);
    // Unlike the destructor, pairs are removed only after DestroyWindow, so this object still
    // receives the messages sent while its window is destroyed.
    platform::DestroyWindow(window);
    window = nullptr;
    // The old window's pairs would otherwise stay behind (see ~Widget).
    unregisterMessagesHandlerEverywhere(this);
}

bool Widget::show()
{
    return platform::ShowWindow(window, platform::SW_SHOWNORMAL) != 0;
}

bool Widget::move(int32_t width, int32_t height, int32_t x, int32_t y)
{
    // Takes size before position, while MoveWindow takes position first; TRUE repaints the window.
    return platform::MoveWindow(window, x, y, width, height, platform::TRUE) != 0;
}

} // namespace velmara::windowsystem
