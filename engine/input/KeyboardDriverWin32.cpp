// Key messages into the keyboard's per-frame lists.
#include "engine/input/KeyboardDriverWin32.h"

#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/KeyState.h"
#include "platform/window/VirtualKeys.h"

namespace velmara::input::keyboard {

DriverWin32::DriverWin32(platform::HWND window)
{
    // With no window, or no handler registry, the driver is built without receiving any messages.
    if (window && windowsystem::g_messagesHandlers)
        windowsystem::registerMessagesHandler(window, this);
}

DriverWin32::~DriverWin32()
{
    windowsystem::unregisterMessagesHandler(this);
}

bool DriverWin32::isCapsLockOn()
{
    // The low bit of GetKeyState is the toggle state of the key.
    return (platform::GetKeyState(platform::VK_CAPITAL) & 1) != 0;
}

bool DriverWin32::handleMessage(windowsystem::MessageCall& call)
{
    const platform::MSG& message = *call.message;
    switch (message.message) {
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP:
        // The limit is checked here as well, so a message that comes while the list is full is
        // still marked handled but is not recorded.
        if (g_keyEvents.count < MAX_KEY_EVENTS)
            addKeyEvent(static_cast<uint32_t>(message.wParam & 0xFF), message.message == platform::WM_KEYDOWN);
        call.result = 0;
        return true;
    case platform::WM_CHAR:
        // Each WM_CHAR carries one UTF-16 unit, so a character outside the basic plane arrives as
        // two pushes.
        pushChar(static_cast<uint16_t>(message.wParam));
        call.result = 0;
        return true;
    case platform::WM_SYSKEYDOWN:
    case platform::WM_SYSKEYUP:
        // Listed, but left to the default procedure too (Alt+F4 closes).
        if (g_keyEvents.count < MAX_KEY_EVENTS)
            addKeyEvent(static_cast<uint32_t>(message.wParam & 0xFF), message.message == platform::WM_SYSKEYDOWN);
        // Returning false lets the default procedure run, which keeps system keys such as Alt
        // combinations working.
        return false;
    default:
        return false;
    }
}

} // namespace velmara::input::keyboard
