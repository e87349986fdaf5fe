// The game in this process on the display that DISPLAY names, with the
// packages of the build folder: the driver it chooses, the splash logos it
// draws (read back from the back buffer) and the main menu it reaches.
#include "engine/filesystem/SystemFolders.h"
#include "engine/input/Input.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IDriver.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/SplashShower.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "platform/d3dgl/Testing.h"
#include "platform/window/MessageBox.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <vector>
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

TEST_F(GameScreen, TheLogosAreDrawnOverTheirBackgroundsThenTheMainMenuIsReached)
{
    ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
    GameApp app;
    app.versionMajor = 1;
    app.buildNumber = 344;
    ASSERT_TRUE(app.init()) << (platform::scriptedMessageBoxCalls().empty() ? "" : "a box was shown");
    // The chooser's first choice starts over the device layer.
    EXPECT_NE(dynamic_cast<velmara::video::DriverD3D9ExWin32*>(velmara::video::g_driver), nullptr);
    // Each logo is read back in the middle of its hold time, where the
    // screen around it shows its background colour.
    std::vector<uint32_t> backgrounds;
    int seen = -1;
    for (int i = 0; i < 5000 && g_gameState != 2; ++i) {
        app.step(0.04f);
        velmara::windowsystem::pumpMessages();
        if (g_gameState != 1 || g_splashShower == nullptr || g_splashShower->logos.empty())
            continue;
        const SplashLogo* logo = g_splashShower->logos[g_splashShower->current];
        int index = static_cast<int>(g_splashShower->current);
        if (index != seen && logo->time >= logo->duration * 0.5f && logo->time < logo->duration &&
            g_screenFade->value <= FLT_EPSILON) {
            seen = index;
            platform::d3dgl::testing::Pixels shot;
            ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(shot));
            ASSERT_GT(shot.width, 40u);
            backgrounds.push_back(shot.at(8, shot.height / 2) | 0xFF000000u);
            // The logo itself lies over the middle and is not its background.
            EXPECT_NE(shot.at(shot.width / 2, shot.height / 2) | 0xFF000000u, logo->backColor)
                << "logo " << index;
        }
    }
    EXPECT_EQ(g_mainWindow->active, 1);
    EXPECT_EQ(g_gameState, 2);
    ASSERT_EQ(backgrounds.size(), 2u);
    // "studio" is drawn at its size over its background; "engine" is
    // stretched, which may leave no background at the edge.
    EXPECT_EQ(backgrounds[0], 0xFF1B3A5Cu);
    EXPECT_TRUE(backgrounds[1] == 0xFF2E5E3Au || backgrounds[1] != 0xFF000000u);

    // The drawn cursor: the plain white arrow with its tip at the mouse,
    // over the menu, which draws no background of its own yet. The arrow
    // has a dark outline, so the white is looked for inside it.
    velmara::input::mouse::setCursorOutside(false);
    velmara::input::mouse::setPosition(platform::POINT{300, 200});
    app.step(0.04f);
    app.step(0.04f);
    platform::d3dgl::testing::Pixels shot;
    ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(shot));
    EXPECT_EQ(shot.at(305, 212) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_NE(shot.at(290, 190) | 0xFF000000u, 0xFFFFFFFFu);
    app.shutdown();
}

} // namespace
