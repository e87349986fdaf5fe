// The game in this process on the display that DISPLAY names, with the
// packages of the build folder: past the logos to the main menu, a first
// profile named by typing, the play command clicked through the mouse
// queue, and the world map; each screen read back from the back buffer and
// kept beside the build as a picture.
#include "engine/core/Text.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/video/ToScreenPoint.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/ui/Comics.h"
#include "game/ui/MainMenu.h"
#include "game/ui/WorldMap.h"
#include "platform/d3dgl/Testing.h"
#include "platform/window/MessageBox.h"
#include "tests/support/ShotFile.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace ruvo;
namespace testing_gl = platform::d3dgl::testing;

namespace {

velmara::String buildFolder()
{
    return velmara::String(RUVO_BUILD_DIR "/");
}

// Distinct colours in a rectangle of the shot: a flat fill has one or two.
size_t coloursIn(const testing_gl::Pixels& pixels, unsigned left, unsigned top, unsigned right, unsigned bottom)
{
    std::set<uint32_t> colours;
    for (unsigned y = top; y < bottom && y < pixels.height; y += 2) {
        for (unsigned x = left; x < right && x < pixels.width; x += 2)
            colours.insert(pixels.at(x, y) | 0xFF000000u);
    }
    return colours.size();
}

class GameMenuShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        velmara::filesystem::getKnownFolderPath();
        GameApp::s_moduleFolderQuery = buildFolder;
        platform::beginMessageBoxScript({});
    }
    void TearDown() override
    {
        platform::endMessageBoxScript();
        GameApp::s_moduleFolderQuery = nullptr;
        unsetenv("XDG_DATA_HOME");
    }
    void step()
    {
        app.step(0.04f);
        velmara::windowsystem::pumpMessages();
    }
    void settle()
    {
        for (int i = 0; i < 40; ++i)
            step();
    }
    // The back-buffer pixel that shows a pixel of the game's target.
    static platform::POINT windowPointOf(velmara::ui::Point target)
    {
        const velmara::video::ScreenQuad* quad = velmara::video::g_screenQuad;
        if (quad == nullptr)
            return platform::POINT{target.x, target.y};
        const auto& a = quad->corners[0];
        const auto& b = quad->corners[3];
        return platform::POINT{a.x + int32_t(int64_t(target.x) * (b.x - a.x) / g_renderTargetWidth),
                               a.y + int32_t(int64_t(target.y) * (b.y - a.y) / g_renderTargetHeight)};
    }
    void clickOn(const velmara::ui::Widget* widget)
    {
        namespace mouse = velmara::input::mouse;
        const velmara::ui::Point at = widget->getAbsolutePosition();
        const platform::POINT point =
            windowPointOf(velmara::ui::Point{at.x + widget->size.width / 2, at.y + widget->size.height / 2});
        // The pointer itself goes there, so that the driver reports it.
        if (mouse::g_driver != nullptr)
            mouse::g_driver->setCursorPosition(point);
        step();
        step();
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        mouse::setButtonState(mouse::BUTTON_LEFT, 1);
        step();
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        mouse::setButtonState(mouse::BUTTON_LEFT, 0);
        step();
    }

    testsupport::TempFolder data;
    GameApp app;
};

TEST_F(GameMenuShot, TheMenuNamesTheFirstPlayerAndLeadsToTheMapWhoseFirstRoadIsDrawn)
{
    ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
    app.versionMajor = 1;
    app.buildNumber = 344;
    ASSERT_TRUE(app.init());
    step();
    g_nextGameState = 2;  // past the logos
    for (int i = 0; i < 200 && g_gameState != 2; ++i)
        step();
    ASSERT_EQ(g_gameState, 2);
    settle();
    ASSERT_NE(g_mainMenu, nullptr);
    // The first start names the first player: the window is open over the menu.
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_mainMenu->newUser));
    testing_gl::Pixels naming;
    ASSERT_TRUE(testing_gl::readBackBuffer(naming));
    velmara::test::writeShot(naming, RUVO_BUILD_DIR "/new_user_shot.png");

    for (int i = 0; i < 12; ++i) {
        velmara::input::keyboard::pushChar(8);
        step();
    }
    for (const char16_t unit : std::u16string(u"Kaya")) {
        velmara::input::keyboard::pushChar(static_cast<uint16_t>(unit));
        step();
    }
    velmara::input::keyboard::addKeyEvent(0x0D, true);
    step();
    settle();
    ASSERT_EQ(g_profiles.size(), 1u);
    char name[64];
    velmara::wideToUtf8(name, sizeof(name), g_profiles[0].name);
    EXPECT_STREQ(name, "Kaya");
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_mainMenu->newUser));

    testing_gl::Pixels menu;
    ASSERT_TRUE(testing_gl::readBackBuffer(menu));
    velmara::test::writeShot(menu, RUVO_BUILD_DIR "/main_menu_shot.png");
    ASSERT_GT(menu.width, 200u);
    // The command column at the bottom right and the stone head at the
    // bottom left are pictures, not a flat fill.
    EXPECT_GT(coloursIn(menu, menu.width - 250, menu.height - 300, menu.width, menu.height), 20u);
    EXPECT_GT(coloursIn(menu, 0, menu.height - 300, 250, menu.height), 20u);

    clickOn(g_mainMenu->rightPart->buttons[0]);
    // A new player's intro first: a release of the button on each picture
    // once it is shown goes on, the last one to the map.
    for (int i = 0; i < 100 && g_gameState != 7; ++i)
        step();
    ASSERT_EQ(g_gameState, 7);
    for (int i = 0; i < 600 && g_gameState == 7; ++i) {
        if (g_comics != nullptr && !g_comics->leaving && g_comics->fade >= 1.0f)
            velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT, 0);
        step();
    }
    for (int i = 0; i < 100 && g_gameState != 3; ++i)
        step();
    ASSERT_EQ(g_gameState, 3);
    ASSERT_NE(g_worldMap, nullptr);
    EXPECT_EQ(g_worldMap->ways.index, 0);
    for (int i = 0; i < 60; ++i)
        step();
    testing_gl::Pixels map;
    ASSERT_TRUE(testing_gl::readBackBuffer(map));
    velmara::test::writeShot(map, RUVO_BUILD_DIR "/world_map_shot.png");
    EXPECT_GT(coloursIn(map, map.width / 4, map.height / 4, map.width * 3 / 4, map.height * 3 / 4), 20u);
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_EQ(g_worldMap->ways.index, -1);
    EXPECT_EQ(g_profiles[0].levelResults[0], 1);
    EXPECT_EQ(g_worldMap->buttons[0].state, 2);
    testing_gl::Pixels opened;
    ASSERT_TRUE(testing_gl::readBackBuffer(opened));
    velmara::test::writeShot(opened, RUVO_BUILD_DIR "/world_map_opened_shot.png");
    app.shutdown();
}

} // namespace
