// Mouse messages into the mouse's per-frame state.
#include "engine/input/MouseDriverWin32.h"

#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/Capture.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

namespace velmara::input::mouse {

namespace {

// Mouse messages that touch or a pen made carry this signature.
constexpr platform::LPARAM kTouchSignatureMask = static_cast<platform::LPARAM>(0xFF515700);

// The display counter is the system's; a counter that does not move must
// not hang the shutdown, so the walk to 0 is bounded.
constexpr int kMaxShowCursorSteps = 256;

} // namespace

// The handler is registered on the window straight away, without checking whether the window is
// null.
DriverWin32::DriverWin32(platform::HWND window) : window_(window)
{
    windowsystem::registerMessagesHandler(window, this);
}

DriverWin32::~DriverWin32()
{
    platform::ReleaseCapture();
    // ShowCursor returns the display counter. The first loop hides until it is negative and the
    // second shows until it is back at 0, leaving the cursor visible. A counter at 2 goes 1, 0, -1
    // and then back to 0.
    int count = platform::ShowCursor(platform::FALSE);
    for (int i = 0; count >= 0 && i < kMaxShowCursorSteps; ++i)
        count = platform::ShowCursor(platform::FALSE);
    for (int i = 0; count < 0 && i < kMaxShowCursorSteps; ++i)
        count = platform::ShowCursor(platform::TRUE);
    windowsystem::unregisterMessagesHandler(this);
}

void DriverWin32::releaseCapture()
{
    // Does nothing when no button holds the capture.
    if (captureCount_ > 0) {
        captureCount_ = 1;
        platform::ReleaseCapture();
        captureCount_ = 0;
    }
}

void DriverWin32::setCursorPosition(const platform::POINT& point)
{
    platform::POINT screen = point;
    // Without a window the point is used as screen coordinates unchanged.
    if (window_)
        platform::ClientToScreen(window_, &screen);
    platform::SetCursorPos(screen.x, screen.y);
}

void DriverWin32::buttonDown(uint8_t button, uint8_t bits)
{
    addButtonEvent(button, bits);
    // setButtonState drops the state of a button index outside the array, but the event is still
    // queued.
    setButtonState(button, 1);
    // The capture is taken only by the first button held, so a release outside the window still
    // reaches this driver.
    if (++captureCount_ == 1)
        platform::SetCapture(window_);
}

// A release whose press never reached the window (the click that started
// the program, a press outside it) leaves the count at 0, so the next
// press still takes the capture.
void DriverWin32::buttonUp(uint8_t button)
{
    addButtonEvent(button, 0);
    setButtonState(button, 0);
    // The capture is released only when the last held button comes up.
    if (captureCount_ == 1)
        platform::ReleaseCapture();
    if (captureCount_ > 0)
        --captureCount_;
}

bool DriverWin32::handleMessage(windowsystem::MessageCall& call)
{
    const platform::MSG& message = *call.message;
    if (message.message == platform::WM_CAPTURECHANGED) {
        // Another window took the capture: no button of ours holds it now.
        if (reinterpret_cast<platform::HWND>(message.lParam) != window_)
            captureCount_ = 0;
        // Returning false also leaves the message to the default procedure.
        return false;
    }
    // Accepts the client mouse messages from WM_MOUSEMOVE to WM_MOUSEHWHEEL, plus WM_MOUSELEAVE.
    if ((message.message < platform::WM_MOUSEMOVE || message.message > platform::WM_MOUSEHWHEEL)
        && message.message != platform::WM_MOUSELEAVE)
        return false;
    // These messages are left to the touch-screen driver, which places the cursor itself from the
    // primary contact.
    if ((platform::GetMessageExtraInfo() & kTouchSignatureMask) == kTouchSignatureMask)
        return false;

    switch (message.message) {
    case platform::WM_MOUSEMOVE: {
        // Signed words, so a captured drag left of or above the client area gives negative
        // coordinates.
        platform::POINT point{platform::signedLoWord(message.lParam), platform::signedHiWord(message.lParam)};
        g_previousPosition = g_position;
        g_delta = platform::POINT{point.x - g_position.x, point.y - g_position.y};
        g_position = point;
        if (g_cursorOutside) {
            // TME_LEAVE requests a single WM_MOUSELEAVE, so it is armed again on the first move
            // after each leave.
            platform::TRACKMOUSEEVENT track{sizeof(platform::TRACKMOUSEEVENT), platform::TME_LEAVE, window_,
                                            platform::HOVER_DEFAULT};
            platform::TrackMouseEvent(&track);
            g_cursorOutside = 0;
        }
        break;
    }
    case platform::WM_LBUTTONDOWN: buttonDown(BUTTON_LEFT, EVENT_PRESS); break;
    case platform::WM_LBUTTONDBLCLK: buttonDown(BUTTON_LEFT, EVENT_DOUBLE_CLICK); break;
    case platform::WM_LBUTTONUP: buttonUp(BUTTON_LEFT); break;
    case platform::WM_RBUTTONDOWN: buttonDown(BUTTON_RIGHT, EVENT_PRESS); break;
    case platform::WM_RBUTTONDBLCLK: buttonDown(BUTTON_RIGHT, EVENT_DOUBLE_CLICK); break;
    case platform::WM_RBUTTONUP: buttonUp(BUTTON_RIGHT); break;
    case platform::WM_MBUTTONDOWN: buttonDown(BUTTON_MIDDLE, EVENT_PRESS); break;
    case platform::WM_MBUTTONDBLCLK: buttonDown(BUTTON_MIDDLE, EVENT_DOUBLE_CLICK); break;
    case platform::WM_MBUTTONUP: buttonUp(BUTTON_MIDDLE); break;
    case platform::WM_XBUTTONDOWN:
    case platform::WM_XBUTTONDBLCLK:
    case platform::WM_XBUTTONUP: {
        // HIWORD of wParam is 1 for the first extra button and 2 for the second, which become
        // indices 3 and 4 (BUTTON_X1 and BUTTON_X2).
        uint32_t button = static_cast<uint32_t>(platform::hiWord(static_cast<platform::LPARAM>(message.wParam))) + 2;
        if (button >= MAX_BUTTONS)
            break;
        if (message.message == platform::WM_XBUTTONUP)
            buttonUp(static_cast<uint8_t>(button));
        else
            buttonDown(static_cast<uint8_t>(button),
                       message.message == platform::WM_XBUTTONDOWN ? EVENT_PRESS : EVENT_DOUBLE_CLICK);
        break;
    }
    case platform::WM_MOUSEWHEEL:
    case platform::WM_MOUSEHWHEEL: {
        // One notch is 120 units, so -240 gives -2 steps. A partial delta such as 60 gives 0
        // steps, which adds nothing and queues no event.
        int32_t steps = platform::signedHiWord(static_cast<platform::LPARAM>(message.wParam)) / 120;
        if (message.message == platform::WM_MOUSEWHEEL) {
            g_wheel += steps;
            if (steps != 0)
                addWheelEvent(steps);
        } else {
            g_horizontalWheel += steps;
            if (steps != 0)
                addHorizontalWheelEvent(steps);
        }
        break;
    }
    case platform::WM_MOUSELEAVE:
        if (!g_cursorOutside) {
            platform::TRACKMOUSEEVENT track{sizeof(platform::TRACKMOUSEEVENT), platform::TME_HOVER, window_,
                                            platform::HOVER_DEFAULT};
            platform::TrackMouseEvent(&track);
            // Marking the cursor outside lets the next move arm leave tracking again.
            g_cursorOutside = 1;
        }
        break;
    default:
        // 0x200 to 0x20E holds no other message.
        break;
    }
    // Every mouse message that gets this far is kept from the default procedure.
    return true;
}

} // namespace velmara::input::mouse
