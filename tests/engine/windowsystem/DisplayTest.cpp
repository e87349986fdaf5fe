/*
 * Tests the display queries and the process level window calls. These are the orientation class
 * from size and rotation, the desktop mode, the monitor and frame sizes, activating the process's
 * window, setting the icon, and the message pump delivering posted messages to a registered
 * handler. The ProcessWindow fixture initializes the window system before each test and shuts it
 * down after, so windows can be created.
 */
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmara::windowsystem;

namespace {

// Landscape gives class 0 for rotations 0 and 1 and class 2 for rotations 2 and 3, and portrait
// adds 1 to each. For example, 1080 by 1920 at rotation 2 gives 3.
TEST(DisplayQueries, OrientationClasses)
{
    EXPECT_EQ(orientationClass(1920, 1080, 0), 0u);
    EXPECT_EQ(orientationClass(1920, 1080, 1), 0u);
    EXPECT_EQ(orientationClass(1920, 1080, 2), 2u);
    EXPECT_EQ(orientationClass(1920, 1080, 3), 2u);
    EXPECT_EQ(orientationClass(1080, 1920, 0), 1u);
    EXPECT_EQ(orientationClass(1080, 1920, 1), 1u);
    EXPECT_EQ(orientationClass(1080, 1920, 2), 3u);
    EXPECT_EQ(orientationClass(1080, 1920, 3), 3u);
    EXPECT_EQ(orientationClass(1000, 1000, 0), 0u);  // square counts as landscape
}

TEST(DisplayQueries, DesktopModeMonitorAndFrame)
{
    DisplayMode mode = getDisplayMode();
    EXPECT_GT(mode.width, 0u);
    EXPECT_GT(mode.height, 0u);
    EXPECT_LE(mode.orientation, 3u);
    ScreenSize monitor = getPrimaryMonitorSize();
    EXPECT_GT(monitor.width, 0);
    EXPECT_GT(monitor.height, 0);
    // The frame size is zero whichever flag is passed.
    ScreenSize frame = getWindowFrameSize(false);
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.height, 0);
    frame = getWindowFrameSize(true);
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.height, 0);
}

class ProcessWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initialize()); }
    void TearDown() override { shutdown(); }
};

TEST_F(ProcessWindow, ActivationRestoresAMinimisedWindowOrBringsItForward)
{
    // With no window created yet, activating by the process's own id fails. Later, an id that does
    // not match (pid + 1) fails too.
    EXPECT_FALSE(activateProcessWindow(static_cast<uint32_t>(getpid())));
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    w.show();
    EXPECT_FALSE(activateProcessWindow(static_cast<uint32_t>(getpid()) + 1));
    platform::ShowWindow(w.window, platform::SW_MINIMIZE);
    EXPECT_TRUE(platform::IsIconic(w.window));
    EXPECT_TRUE(activateProcessWindow(static_cast<uint32_t>(getpid())));
    EXPECT_FALSE(platform::IsIconic(w.window));
    // Restoring the minimised window reports its size again, which Widget writes back into
    // clientSize.
    EXPECT_EQ(w.clientSize.width, 100u);  // the restore reported the size again
    // On a window that is not minimised, activation succeeds by making it the foreground window.
    EXPECT_TRUE(activateProcessWindow(static_cast<uint32_t>(getpid())));
    EXPECT_EQ(platform::GetForegroundWindow(), w.window);
    w.destroy();
}

TEST_F(ProcessWindow, IconCannotBeLoadedSoItFails)
{
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    EXPECT_FALSE(setWindowIcon(w.window));
    w.destroy();
}

TEST_F(ProcessWindow, PumpDeliversPostedMessagesToHandlers)
{
    // The handler counts message 0x400 and returns false, so each message still goes on to the
    // default procedure.
    struct Counter : WindowMessagesHandler {
        bool handleMessage(MessageCall& call) override
        {
            if (call.message->message == 0x400)
                ++count;
            return false;
        }
        int count = 0;
    } counter;
    MainWindow w;
    ASSERT_TRUE(w.create("", 14, 0, 0, 100, 100, nullptr, 0, nullptr));
    ASSERT_TRUE(registerMessagesHandler(w.window, &counter));
    platform::PostMessageW(w.window, 0x400, 0, 0);
    platform::PostMessageW(w.window, 0x400, 0, 0);
    // One pump drains the queue and both posted messages arrive. The second pump finds nothing, so
    // the count stays 2.
    pumpMessages();
    EXPECT_EQ(counter.count, 2);
    pumpMessages();
    EXPECT_EQ(counter.count, 2);
    unregisterMessagesHandler(&counter);
    w.destroy();
}

} // namespace
