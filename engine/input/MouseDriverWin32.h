// The mouse driver that reads the main window's mouse messages.
#pragma once

#include "engine/input/Mouse.h"
#include "engine/windowsystem/WindowMessagesHandler.h"

namespace velmara::input::mouse {

class DriverWin32 : public Driver, public windowsystem::WindowMessagesHandler {
public:
    explicit DriverWin32(platform::HWND window);
    // Releases the capture and leaves the system cursor visible.
    ~DriverWin32() override;

    void update(float) override {}
    // Ends a capture that is held, whatever the number of buttons down.
    void releaseCapture() override;
    // Client point, placed on the screen.
    void setCursorPosition(const platform::POINT& point) override;

    bool handleMessage(windowsystem::MessageCall& call) override;

    int32_t captureCount() const { return captureCount_; }

private:
    void buttonDown(uint8_t button, uint8_t bits);
    void buttonUp(uint8_t button);

    platform::HWND window_;
    int32_t captureCount_ = 0;  // buttons held down inside the window
};

} // namespace velmara::input::mouse
