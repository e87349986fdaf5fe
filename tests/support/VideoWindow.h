// A real window on the X display with the video started over it, the
// driver chosen as the game's start-up would: what the tests that draw and
// read back through a device share.
#pragma once

#include "engine/app/Libraries.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace velmara::test {

class VideoWindow {
public:
    // Opens a window whose inside is width by height pixels and starts the
    // video over it; fails the test when either does not come up.
    void open(int32_t width, int32_t height)
    {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        platform::d3dgl::testing::reset();
        ASSERT_TRUE(windowsystem::initialize());
        m_windowSystem = true;
        app::readOsVersion();
        const auto frame = windowsystem::getWindowFrameSize(false);
        ASSERT_TRUE(
            m_window.create(String(), 14, 0, 0, width + frame.width, height + frame.height, nullptr, 0, nullptr));
        m_window.clientSize = {uint32_t(width), uint32_t(height)};
        video::DriverConfig config{32, 16, 0, 0, 1, 60, &m_window};
        ASSERT_TRUE(video::initialize(config));
        m_started = true;
    }

    // Whether the video was started and is not stopped yet.
    bool started() const { return m_started; }

    // Shuts the video down before the rest of the test's own teardown.
    void stopVideo()
    {
        if (m_started)
            video::shutdown();
        m_started = false;
    }

    // Stops the video, then closes the window and the window system, as
    // far as open got.
    void close()
    {
        stopVideo();
        if (!m_windowSystem)
            return;
        m_window.destroy();
        platform::restoreHiddenLibraries();
        platform::d3dgl::testing::reset();
        app::freeLibraries();
        windowsystem::shutdown();
        m_windowSystem = false;
    }

private:
    windowsystem::MainWindow m_window;
    bool m_windowSystem = false;
    bool m_started = false;
};

} // namespace velmara::test
