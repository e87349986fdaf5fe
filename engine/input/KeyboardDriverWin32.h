// The keyboard driver that reads the main window's key and character messages.
#pragma once

#include "engine/input/Keyboard.h"
#include "engine/windowsystem/WindowMessagesHandler.h"

namespace velmara::input::keyboard {

class DriverWin32 : public Driver, public windowsystem::WindowMessagesHandler {
public:
    // Registers itself on the window when one is given.
    explicit DriverWin32(platform::HWND window);
    ~DriverWin32() override;

    void update() override {}
    void cancel() override {}
    bool isCapsLockOn() override;

    bool handleMessage(windowsystem::MessageCall& call) override;
};

} // namespace velmara::input::keyboard
