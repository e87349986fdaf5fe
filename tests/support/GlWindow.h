// A main window on the real display for tests that draw with OpenGL, with
// the driver configuration of the game and read-back of the drawn pixels.
// Header-only: the programs that use it link the window system themselves.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace velmara::test {

// True when the tests can reach a display; without one a GL test skips,
// with one it must get a context or fail.
inline bool hasDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

class GlWindow {
public:
    ~GlWindow() { close(); }

    // A popup window whose client area is width × height.
    bool open(int32_t width, int32_t height)
    {
        // Without a session bus SDL's start-up through D-Bus leaks in libdbus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        if (!windowsystem::initialize())
            return false;
        started_ = true;
        return window.create(String(), windowsystem::STYLE_POPUP, 0, 0, width, height, nullptr, 0, nullptr);
    }

    void close()
    {
        if (window.window != nullptr)
            window.destroy();
        if (started_)
            windowsystem::shutdown();
        started_ = false;
    }

    // Colour 32, depth 16, no stencil, windowed: what the game passes.
    video::DriverConfig config()
    {
        return video::DriverConfig{32, 16, 0, 0, 1, 60, &window};
    }

    windowsystem::MainWindow window;

private:
    bool started_ = false;
};

// The ARGB colour at (x, y) of the back buffer, y counted from the top.
inline uint32_t readBackPixel(int32_t x, int32_t y, int32_t targetHeight)
{
    uint8_t rgba[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, targetHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
}

} // namespace velmara::test
