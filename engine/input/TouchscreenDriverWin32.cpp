// WM_TOUCH records into the touch slots; the primary contact also moves the
// mouse cursor.
#include "engine/input/TouchscreenDriverWin32.h"

#include "engine/app/Libraries.h"
#include "engine/input/Mouse.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"

namespace velmara::input::touchscreen {

namespace {

// Returned by getErrorText; isAvailable reports false in this case.
const char* const kNoTouchscreen = "touchscreen not found.";
const char* const kNoTouchFunctions = "incompatible user32.dll, touch functions not found.";

template <typename Proc>
Proc lookUp(const char* name)
{
    // The lookup gives a null pointer for a missing function, and the constructor checks for that.
    return reinterpret_cast<Proc>(app::getProcAddress("user32.dll", name));
}

} // namespace

DriverWin32::DriverWin32(platform::HWND window) : window_(window)
{
    int digitizer = platform::GetSystemMetrics(platform::SM_DIGITIZER);
    // NID_READY in the digitizer bits means a touch input device is ready to take input.
    digitizerReady_ = (digitizer & platform::NID_READY) ? 1 : 0;
    // Every slot is marked unowned before the early returns, so slotOf works whatever the outcome
    // of the constructor.
    for (int32_t& id : ids_)
        id = -1;
    if (!digitizerReady_) {
        errorText_ = kNoTouchscreen;
        return;
    }
    // The handler is registered before the function lookups, so the destructor unregisters it
    // whenever the digitizer was ready.
    windowsystem::registerMessagesHandler(window_, this);
    registerTouchWindow_ = lookUp<RegisterTouchWindowProc>("RegisterTouchWindow");
    unregisterTouchWindow_ = lookUp<UnregisterTouchWindowProc>("UnregisterTouchWindow");
    closeTouchInputHandle_ = lookUp<CloseTouchInputHandleProc>("CloseTouchInputHandle");
    getTouchInputInfo_ = lookUp<GetTouchInputInfoProc>("GetTouchInputInfo");
    // With any of the four missing, records_ stays null and handleMessage ignores every message,
    // though isAvailable still reports true.
    if (!registerTouchWindow_ || !unregisterTouchWindow_ || !closeTouchInputHandle_ || !getTouchInputInfo_) {
        errorText_ = kNoTouchFunctions;
        return;
    }
    registerTouchWindow_(window_, 0);
    int maximum = 1;
    if (digitizer & platform::NID_MULTI_INPUT)
        maximum = platform::GetSystemMetrics(platform::SM_MAXIMUMTOUCHES);
    // One record per contact the device reports, and at least one.
    recordCapacity_ = maximum > 0 ? static_cast<uint32_t>(maximum) : 1;
    // The trailing () zero-fills the records.
    records_ = new platform::TOUCHINPUT[recordCapacity_]();
}

DriverWin32::~DriverWin32()
{
    if (digitizerReady_) {
        // The function pointer is checked because it can be missing even when the digitizer was
        // ready.
        if (unregisterTouchWindow_)
            unregisterTouchWindow_(window_);
        windowsystem::unregisterMessagesHandler(this);
    }
    delete[] records_;
}

int DriverWin32::slotOf(const platform::TOUCHINPUT& record) const
{
    if (record.dwFlags & platform::TOUCHEVENTF_PRIMARY)
        return 0;
    // Slot 0 belongs to the primary contact, which the mouse follows; a
    // second finger must not take it while the first is lifted.
    int32_t id = static_cast<int32_t>(record.dwID);
    // First a slot already owned by this contact, so a moving finger keeps its slot.
    for (uint32_t slot = 1; slot < MAX_TOUCHES; ++slot) {
        if (ids_[slot] == id)
            return static_cast<int>(slot);
    }
    // Otherwise the first unowned slot. When slots 1 to 9 are all owned, -1 is returned and the
    // record is dropped.
    for (uint32_t slot = 1; slot < MAX_TOUCHES; ++slot) {
        if (ids_[slot] == -1)
            return static_cast<int>(slot);
    }
    return -1;
}

void DriverWin32::applyRecord(const platform::TOUCHINPUT& record)
{
    int slot = slotOf(record);
    if (slot < 0)
        return;
    ids_[slot] = static_cast<int32_t>(record.dwID);
    // TOUCHINPUT coordinates are hundredths of a screen pixel, so 51234 gives 512 before
    // conversion to client pixels.
    platform::POINT point{record.x / 100, record.y / 100};
    platform::ScreenToClient(window_, &point);
    int32_t state = TOUCH_FREE;
    // When more than one flag is set, down wins over up, and up wins over move.
    if (record.dwFlags & platform::TOUCHEVENTF_DOWN)
        state = TOUCH_DOWN;
    else if (record.dwFlags & platform::TOUCHEVENTF_UP)
        state = TOUCH_LIFTED;
    else if (record.dwFlags & platform::TOUCHEVENTF_MOVE)
        state = TOUCH_MOVED;

    Touch& touch = g_touches[slot];
    // A free slot keeps the point of its earlier touch, so the delta is measured only while the
    // slot is in use.
    if (touch.state != TOUCH_FREE) {
        touch.dx = point.x - touch.x;
        touch.dy = point.y - touch.y;
    } else {
        touch.dx = 0;
        touch.dy = 0;
    }
    touch.x = point.x;
    touch.y = point.y;
    touch.state = state;

    // The primary contact places the mouse with no delta, in the same way as mouse::setPosition.
    if (slot == 0) {
        mouse::g_position = point;
        mouse::g_previousPosition = point;
        mouse::g_delta = platform::POINT{0, 0};
        if (mouse::g_driver)
            mouse::g_driver->setCursorPosition(mouse::g_position);
    }
}

bool DriverWin32::handleMessage(windowsystem::MessageCall& call)
{
    const platform::MSG& message = *call.message;
    if (message.message != platform::WM_TOUCH || !getTouchInputInfo_ || !records_)
        return false;
    auto input = reinterpret_cast<platform::HTOUCHINPUT>(message.lParam);
    uint32_t count = static_cast<uint32_t>(platform::loWord(static_cast<platform::LPARAM>(message.wParam)));
    // Records beyond the buffer are not read, so contacts past the device maximum are lost.
    if (count > recordCapacity_)
        count = recordCapacity_;
    if (!getTouchInputInfo_(input, count, records_, static_cast<int>(sizeof(platform::TOUCHINPUT))))
        return true;
    // Slots that were free before this message give up their ids, so new contacts can claim them.
    for (uint32_t slot = 0; slot < MAX_TOUCHES; ++slot) {
        if (g_touches[slot].state == TOUCH_FREE)
            ids_[slot] = -1;
    }
    for (uint32_t i = 0; i < count; ++i)
        applyRecord(records_[i]);
    // The handle is closed only after all of its records have been applied.
    closeTouchInputHandle_(input);
    return true;
}

} // namespace velmara::input::touchscreen
