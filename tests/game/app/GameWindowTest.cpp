/*
 * Tests the game's main window: how a windowed size is fitted to a screen, how the window is made
 * full screen or windowed, and how its message handler keeps the open, active and minimised flags.
 * The size functions are static and are checked on their own. The MainWindow fixture starts the
 * window system, clears the ini store and builds a fresh GameWnd as g_mainWindow before each test,
 * and undoes all of it afterwards. Its send helper calls handleMessage directly, so no message
 * loop runs and each message's effect is seen at once.
 */
#include "engine/app/IniFile.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

using namespace ruvo;
namespace ini = velmara::app::inifile;

namespace {

// Both sides use EXPECT rather than ASSERT, so a wrong width and a wrong height are both reported
// in one run.
void expectSize(GameApp::WindowSize size, int32_t width, int32_t height)
{
    EXPECT_EQ(size.width, width);
    EXPECT_EQ(size.height, height);
}

TEST(WindowSize, WindowedFitsTheDesignSizeKeepingItsRatioAndEvenSides)
{
    expectSize(GameApp::fitWindowed(1920, 1080, 0, 0), 1366, 768);
    // The frame is added after the client is fitted: 1366 + 16 = 1382 and 768 + 39 = 807.
    expectSize(GameApp::fitWindowed(1920, 1080, 16, 39), 1382, 807);
    expectSize(GameApp::fitWindowed(1366, 768, 0, 0), 1366, 768);
    // 1366 x 720 / 768 = 1280.6; 768 x 1280 / 1366 = 719.6, made even.
    expectSize(GameApp::fitWindowed(1280, 720, 0, 0), 1280, 718);
    // Wide enough but too low: the width follows the height.
    expectSize(GameApp::fitWindowed(1600, 700, 0, 0), 1244, 698);
    // Too narrow: the height is taken as 768 first, then cut by the width.
    expectSize(GameApp::fitWindowed(1024, 900, 0, 0), 1024, 574);
    // 1024 x 768 / 1366 = 575.7, cut to 575 and then made even.
    expectSize(GameApp::fitWindowed(1024, 600, 0, 0), 1024, 574);
    // The odd width 1023 becomes 1022; 1022 x 768 / 1366 = 574.6 gives 574, plus the 30-pixel
    // frame height makes 604.
    expectSize(GameApp::fitWindowed(1023, 600, 0, 30), 1022, 604);
    // A zero screen gives a zero window, not some minimum size.
    expectSize(GameApp::fitWindowed(0, 0, 0, 0), 0, 0);
}

TEST(WindowSize, DummyDisplayGivesTheMonitorAndALowWindow)
{
    // The dummy display is 1024 x 768 and windows have no frame.
    expectSize(GameApp::computeWindowSize(false), 1024, 768);
    GameApp::WindowSize windowed = GameApp::computeWindowSize(true);
    expectSize(windowed, 1024, 574);
    EXPECT_LT(windowed.height, 600);
}

class MainWindow : public ::testing::Test {
protected:
    // ASSERT stops the test if the window system will not start, so no window is built without it.
    void SetUp() override
    {
        ASSERT_TRUE(velmara::windowsystem::initialize());
        ini::clear();
        g_mainWindow = new GameWnd;
    }
    // The window is deleted before the window system shuts down; g_running is reset because some
    // tests set it.
    void TearDown() override
    {
        delete g_mainWindow;
        g_mainWindow = nullptr;
        g_running = false;
        ini::clear();
        velmara::windowsystem::shutdown();
    }
    // The result starts at -1, so a test can tell a result of 0 written by the handler from one
    // left untouched.
    bool send(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam = 0, int32_t* result = nullptr)
    {
        platform::MSG msg{g_mainWindow->window, message, wParam, lParam, 0, {0, 0}};
        velmara::windowsystem::MessageCall call{&msg, -1};
        bool handled = g_mainWindow->handleMessage(call);
        if (result)
            *result = call.result;
        return handled;
    }
};

// The handle stays null until createMainWindow runs.
TEST_F(MainWindow, ConstructedOpenInactiveAndNotMinimised)
{
    EXPECT_EQ(g_mainWindow->open, 1);
    EXPECT_EQ(g_mainWindow->active, 0);
    EXPECT_EQ(g_mainWindow->minimised, 0);
    EXPECT_EQ(g_mainWindow->window, nullptr);
}

TEST_F(MainWindow, FullScreenIsAPopUpOverTheMonitor)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    EXPECT_EQ(g_mainWindow->styleFlags, kFullScreenStyle);
    EXPECT_EQ(g_mainWindow->windowPosition.x, 0);
    EXPECT_EQ(g_mainWindow->windowPosition.y, 0);
    EXPECT_EQ(g_mainWindow->windowSize.width, 1024);
    EXPECT_EQ(g_mainWindow->windowSize.height, 768);
    // The style read back from the live window must match the raw flags, not only the stored
    // styleFlags.
    EXPECT_EQ(static_cast<uint32_t>(platform::GetWindowLongW(g_mainWindow->window, -16)), 0x86080000u);
}

TEST_F(MainWindow, WindowedIsCentredInTheWorkArea)
{
    ASSERT_TRUE(GameApp::createMainWindow(true));
    EXPECT_EQ(g_mainWindow->styleFlags, kWindowedStyle);
    EXPECT_EQ(g_mainWindow->windowSize.width, 1024);
    EXPECT_EQ(g_mainWindow->windowSize.height, 574);
    EXPECT_EQ(g_mainWindow->windowPosition.x, 0);
    // The window fills the 1024-pixel width, so x is 0; y is (768 - 574) / 2 = 97.
    EXPECT_EQ(g_mainWindow->windowPosition.y, (768 - 574) / 2);
    // Switching mode on an existing window sets style, size and position again.
    GameApp::applyWindowMode(false);
    EXPECT_EQ(g_mainWindow->styleFlags, kFullScreenStyle);
    EXPECT_EQ(g_mainWindow->windowSize.height, 768);
    EXPECT_EQ(g_mainWindow->windowPosition.y, 0);
}

TEST_F(MainWindow, WithoutTheWindowClassNoWindowIsMade)
{
    // The class is registered again at the end, so the window system is left as SetUp found it.
    velmara::windowsystem::unregisterWindowClass();
    EXPECT_FALSE(GameApp::createMainWindow(true));
    EXPECT_EQ(g_mainWindow->window, nullptr);
    velmara::windowsystem::registerWindowClass();
}

TEST_F(MainWindow, CloseAndDestroyShutTheLoop)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    send(0x10, 0);
    EXPECT_EQ(g_mainWindow->open, 0);
    // The flag is reopened by hand so that the destroy message's effect is seen apart from
    // close's.
    g_mainWindow->open = 1;
    send(0x02, 0);
    EXPECT_EQ(g_mainWindow->open, 0);
}

TEST_F(MainWindow, ActivationFollowsTheLowWordOnly)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    send(0x06, 1);
    EXPECT_EQ(g_mainWindow->active, 1);
    // Only the high word is set, so the low word 0 reads as inactive.
    send(0x06, 0x10000);  // inactive while minimised
    EXPECT_EQ(g_mainWindow->active, 0);
    send(0x1C, 1);
    EXPECT_EQ(g_mainWindow->active, 1);
    send(0x1C, 0);
    EXPECT_EQ(g_mainWindow->active, 0);
}

TEST_F(MainWindow, FullScreenGameMinimisesWhenDeactivated)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    platform::ShowWindow(g_mainWindow->window, platform::SW_SHOWNORMAL);
    // Until g_running is set, losing activation leaves the window shown.
    send(0x1C, 0);
    EXPECT_FALSE(platform::IsIconic(g_mainWindow->window));  // not running yet
    g_running = true;
    send(0x1C, 0);
    EXPECT_TRUE(platform::IsIconic(g_mainWindow->window));
    send(0x1C, 1);
    EXPECT_FALSE(platform::IsIconic(g_mainWindow->window));
}

TEST_F(MainWindow, MinimisingIsTracked)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    send(0x05, 1);
    EXPECT_EQ(g_mainWindow->minimised, 1);
    send(0x05, 0);
    EXPECT_EQ(g_mainWindow->minimised, 0);
    // A minimise system command sets the flag before any size message arrives.
    send(0x112, 0xF020);
    EXPECT_EQ(g_mainWindow->minimised, 1);
}

TEST_F(MainWindow, SystemMenuScreenSaverAndPowerSavingAreSwallowed)
{
    ASSERT_TRUE(GameApp::createMainWindow(false));
    // Each command must come back handled with result 0, so the default handling never runs.
    for (platform::WPARAM command : {0xF100u, 0xF140u, 0xF170u, 0xF102u}) {
        int32_t result = -1;
        EXPECT_TRUE(send(0x112, command, 0, &result));
        EXPECT_EQ(result, 0);
    }
}

TEST_F(MainWindow, MaximisingSwitchesToFullScreen)
{
    setIniDefaults();
    // The ini value starts as windowed, so the change to full screen can be seen.
    ini::setValue("scr_windowed", "true");
    ASSERT_TRUE(GameApp::createMainWindow(false));
    int32_t result = -1;
    EXPECT_TRUE(send(0x112, 0xF032, 0, &result));  // caption double-click
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(iniBool("scr_windowed"));
    ini::setValue("scr_windowed", "true");
    // A maximise size message also switches to full screen and clears the minimised flag.
    send(0x05, 2);
    EXPECT_FALSE(iniBool("scr_windowed"));
    EXPECT_EQ(g_mainWindow->minimised, 0);
}

} // namespace
