/*
 * Drives the window system's Application through its run loop and checks the order of calls.
 * ScriptedApplication writes 'i', 'f' and 's' for init, each frame and shutdown. Other tests check
 * the global state an Application sets up when constructed (handlers, window class, a shown
 * cursor, message handlers, cursors) and what its destruction clears. A real window is also run
 * until a close message posted on frame 3 ends the loop: once in this process and once in a fresh
 * child process on the actual X display.
 */
#include "engine/windowsystem/Application.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowClass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using velmara::windowsystem::Application;

// Handed to the Application as the program's crash handler; one test checks that it was installed.
void quietCrash(const char*) {}

// Records the calls of the run loop.
class ScriptedApplication : public Application {
public:
    ScriptedApplication(bool initResult, int framesTrue) : Application(quietCrash), initResult_(initResult),
                                                           framesTrue_(framesTrue) {}
    bool init() override
    {
        calls += 'i';
        return initResult_;
    }
    bool frame() override
    {
        calls += 'f';
        // A post-decrement, so framesTrue_ = N gives N true frames and then a false one. For 5
        // that is "iffffff" before the shutdown.
        return framesTrue_-- > 0;
    }
    bool shutdown() override
    {
        calls += 's';
        return false;  // not looked at
    }
    std::string calls;

private:
    bool initResult_;
    int framesTrue_;
};

// ShowCursor returns the display counter after its change. Showing once and hiding once leaves the
// counter as it was and returns its current value.
int cursorCount()
{
    platform::ShowCursor(platform::TRUE);
    return platform::ShowCursor(platform::FALSE);
}

// Looks the window class up under the process's own module handle. A nonzero result means it is
// registered.
bool classRegistered()
{
    platform::WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    return platform::GetClassInfoExW(platform::GetModuleHandleW(nullptr), velmara::windowsystem::g_windowClassName,
                                     &description) != 0;
}

// A failed init stops the loop before any frame or shutdown, and execute returns false with exit
// code 0.
TEST(Application, FailedInitRunsNeitherFrameNorShutdown)
{
    ScriptedApplication application(false, 5);
    EXPECT_FALSE(application.execute(0, nullptr));
    EXPECT_EQ(application.calls, "i");
    EXPECT_EQ(application.exitCode, 0);
}

// With framesTrue_ = 0, the first frame already returns false, yet shutdown still runs once.
TEST(Application, FrameFalseAtOnceGivesOneShutdown)
{
    ScriptedApplication application(true, 0);
    EXPECT_TRUE(application.run());
    EXPECT_EQ(application.calls, "ifs");
}

TEST(Application, FramesRunUntilFalseWithASleepBetween)
{
    ScriptedApplication application(true, 5);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(application.run());
    const auto elapsed = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(application.calls, "iffffffs");
    EXPECT_GE(elapsed, std::chrono::milliseconds(5));  // five sleeps of 1 ms
}

TEST(Application, SetsUpTheWindowSystemAndReleasesItInTheDestructor)
{
    const int cursorBefore = cursorCount();
    {
        ScriptedApplication application(true, 0);
        EXPECT_EQ(velmara::app::g_assertHandler, &velmara::app::assertHandler);
        EXPECT_EQ(velmara::app::g_crashHandler, &quietCrash);
        ASSERT_NE(velmara::windowsystem::g_messagesHandlers, nullptr);
        EXPECT_EQ(velmara::windowsystem::g_messagesHandlers->count, 0u);
        EXPECT_TRUE(classRegistered());
        // The constructor shows the cursor once, raising the display counter by one.
        EXPECT_EQ(cursorCount(), cursorBefore + 1);
        EXPECT_TRUE(velmara::windowsystem::loadCursors());
        EXPECT_EQ(velmara::windowsystem::g_cursors.count, 4u);
    }
    EXPECT_EQ(velmara::windowsystem::g_messagesHandlers, nullptr);
    EXPECT_EQ(velmara::windowsystem::g_cursors.count, 0u);
    EXPECT_FALSE(classRegistered());
    EXPECT_EQ(velmara::app::g_crashHandler, nullptr);
    EXPECT_EQ(velmara::app::CoreApplication::instance(), nullptr);
    platform::ShowCursor(platform::FALSE);  // the application's one show stays in force
}

// Built with the default constructor, so no crash handler of the program is given.
class DefaultHandlerApplication : public Application {
public:
    bool init() override { return false; }
    bool frame() override { return false; }
    bool shutdown() override { return true; }
};

TEST(Application, WithoutAProgramHandlerTheEngineBoxReportsCrashes)
{
    DefaultHandlerApplication application;
    EXPECT_EQ(velmara::app::g_crashHandler, &velmara::app::defaultCrashHandler);
    // Hides the cursor again to undo the show made by the constructor.
    platform::ShowCursor(platform::FALSE);
}

TEST(Application, AClassThatCannotBeRegisteredLeavesTheCursorAlone)
{
    // Registering the class first makes the application's own registration fail. In that case the
    // cursor count is expected to stay the same while the message handlers are still set up.
    ASSERT_TRUE(velmara::windowsystem::registerWindowClass());  // taken already
    const int cursorBefore = cursorCount();
    {
        ScriptedApplication application(true, 0);
        EXPECT_EQ(cursorCount(), cursorBefore);
        EXPECT_NE(velmara::windowsystem::g_messagesHandlers, nullptr);
    }
    EXPECT_FALSE(classRegistered());
}

// A window that notes its close request and then lets the default
// procedure destroy it.
class CheckWindow : public velmara::windowsystem::MainWindow {
public:
    bool handleMessage(velmara::windowsystem::MessageCall& call) override
    {
        if (call.message->message == platform::WM_CLOSE) {
            closed = true;
        }
        // Passing the message on lets the default handling destroy the window after the close has
        // been noted.
        return MainWindow::handleMessage(call);
    }
    bool closed = false;
};

// Opens the main window, pumps, and asks for a close on frame 3.
class WindowCheckApplication : public Application {
public:
    WindowCheckApplication() : Application(quietCrash) {}
    bool init() override
    {
        // The outer size adds the frame, so the client area comes out at 1024 x 768, which the
        // test then checks.
        const auto frame = velmara::windowsystem::getWindowFrameSize(false);
        if (!window.create(velmara::String(), 14, 64, 64, 1024 + frame.width, 768 + frame.height, nullptr, 0,
                           nullptr)) {
            return false;
        }
        window.show();
        return true;
    }
    bool frame() override
    {
        // The close is posted on frame 3 and pumped in the same frame, so frame returns false
        // there and frames stays at 3.
        if (++frames == 3) {
            platform::PostMessageW(window.window, platform::WM_CLOSE, 0, 0);
        }
        velmara::windowsystem::pumpMessages();
        // The 1000-frame cap ends the loop even if the close never arrives.
        return !window.closed && frames < 1000;
    }
    bool shutdown() override
    {
        window.destroy();
        return true;
    }
    CheckWindow window;
    int frames = 0;
};

TEST(Application, MainWindowLoopStopsWhenTheCloseArrives)
{
    WindowCheckApplication application;
    ASSERT_TRUE(application.run());
    EXPECT_TRUE(application.window.closed);
    EXPECT_EQ(application.frames, 3);
    EXPECT_EQ(application.window.clientSize.width, 1024u);
    EXPECT_EQ(application.window.clientSize.height, 768u);
}

TEST(ApplicationDeathTest, MainWindowLoopOnTheRealDisplay)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    // A fresh process, so SDL starts on the display rather than the dummy
    // driver the other tests of this program use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            WindowCheckApplication application;
            const bool ran = application.run();
            std::fprintf(stderr, "ran %d closed %d frames %d\n", ran, application.window.closed, application.frames);
            std::fflush(stderr);
            _exit(ran && application.window.closed ? 0 : 1);  // skip exit-time leak checks of the X libraries
        },
        testing::ExitedWithCode(0), "ran 1 closed 1 frames 3");
}

} // namespace
