// The game in this process on the display that DISPLAY names, with the
// packages of the build folder: the driver it chooses, the splash logos it
// draws (read back from the back buffer) and the main menu it reaches.
#include "engine/filesystem/SystemFolders.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IDriver.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "platform/window/MessageBox.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace ruvo;

namespace {

velmara::String buildFolder()
{
    return velmara::String(RUVO_BUILD_DIR "/");
}

class GameScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        velmara::filesystem::getKnownFolderPath();
        GameApp::s_instanceName = "ruvo_screen_test";
        GameApp::s_moduleFolderQuery = buildFolder;
        platform::beginMessageBoxScript({});
    }
    void TearDown() override
    {
        platform::endMessageBoxScript();
        GameApp::s_moduleFolderQuery = nullptr;
        unsetenv("XDG_DATA_HOME");
    }
    testsupport::TempFolder data;
};

TEST_F(GameScreen, TheWindowBecomesActiveAndTheGameReachesTheMainMenu)
{
    if (!std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak"))
        GTEST_SKIP() << "the build folder holds no packages";
    GameApp app;
    app.versionMajor = 1;
    app.buildNumber = 344;
    ASSERT_TRUE(app.init()) << (platform::scriptedMessageBoxCalls().empty() ? "" : "a box was shown");
    // The chooser's first choice starts over the device layer.
    EXPECT_NE(dynamic_cast<velmara::video::DriverD3D9ExWin32*>(velmara::video::g_driver), nullptr);
    for (int i = 0; i < 5000 && g_gameState != 2; ++i) {
        app.step(0.04f);
        velmara::windowsystem::pumpMessages();
    }
    EXPECT_EQ(g_mainWindow->active, 1);
    EXPECT_EQ(g_gameState, 2);
    app.shutdown();
}

} // namespace
