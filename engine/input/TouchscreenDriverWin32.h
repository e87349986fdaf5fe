// The touch-screen driver that reads the main window's WM_TOUCH messages
// through the touch functions of user32.
#pragma once

#include "engine/input/Touchscreen.h"
#include "engine/windowsystem/WindowMessagesHandler.h"
#include "platform/window/Touch.h"

#include <cstdint>

namespace velmara::input::touchscreen {

class DriverWin32 : public Driver, public windowsystem::WindowMessagesHandler {
public:
    // Unusable (with its error text) when no touch screen is ready or the
    // touch functions are missing.
    explicit DriverWin32(platform::HWND window);
    ~DriverWin32() override;

    bool isAvailable() override { return digitizerReady_ != 0; }
    void update() override {}
    void cancel() override {}
    const char* getErrorText() override { return errorText_; }

    bool handleMessage(windowsystem::MessageCall& call) override;

private:
    using RegisterTouchWindowProc = decltype(&platform::RegisterTouchWindow);
    using UnregisterTouchWindowProc = decltype(&platform::UnregisterTouchWindow);
    using CloseTouchInputHandleProc = decltype(&platform::CloseTouchInputHandle);
    using GetTouchInputInfoProc = decltype(&platform::GetTouchInputInfo);

    // The slot of a record: 0 for the primary contact; a secondary contact
    // keeps its own slot or takes a free one among the others. -1: none.
    int slotOf(const platform::TOUCHINPUT& record) const;
    void applyRecord(const platform::TOUCHINPUT& record);

    platform::HWND window_;
    uint8_t digitizerReady_ = 0;
    platform::TOUCHINPUT* records_ = nullptr;
    uint32_t recordCapacity_ = 0;
    int32_t ids_[MAX_TOUCHES];
    const char* errorText_ = nullptr;
    RegisterTouchWindowProc registerTouchWindow_ = nullptr;
    UnregisterTouchWindowProc unregisterTouchWindow_ = nullptr;
    CloseTouchInputHandleProc closeTouchInputHandle_ = nullptr;
    GetTouchInputInfoProc getTouchInputInfo_ = nullptr;
};

} // namespace velmara::input::touchscreen
