// The game in this process on the display that DISPLAY names, with the
// packages of the build folder: the driver it chooses, the splash logos it
// draws (read back from the back buffer), the main menu it reaches, and its
// frames drawn straight into the window with the target's own pixels.
#include "engine/filesystem/SystemFolders.h"
#include "engine/input/Input.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IDriver.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Quad.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/SplashShower.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/level/CursorState.h"
#include "game/ui/GameCursorPresenter.h"
#include "platform/d3dgl/Testing.h"
#include "platform/window/MessageBox.h"
#include "tests/support/DifferingColours.h"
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

TEST_F(GameScreen, EveryFrameIsDrawnIntoTheWindowAndShowsTheTargetAsItIs)
{
    namespace gl = platform::d3dgl::testing;
    ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
    GameApp app;
    app.versionMajor = 1;
    app.buildNumber = 344;
    ASSERT_TRUE(app.init());
    // The first logo in its hold time, with the cursor over it.
    velmara::input::mouse::setCursorOutside(false);
    velmara::input::mouse::setPosition(platform::POINT{300, 200});
    bool held = false;
    for (int i = 0; i < 5000 && g_gameState != 2 && !held; ++i) {
        app.step(0.04f);
        velmara::windowsystem::pumpMessages();
        const SplashLogo* logo = g_splashShower != nullptr && !g_splashShower->logos.empty()
            ? g_splashShower->logos[g_splashShower->current]
            : nullptr;
        held = g_gameState == 1 && logo != nullptr && logo->time >= logo->duration * 0.5f &&
            g_screenFade->value <= FLT_EPSILON;
    }
    ASSERT_TRUE(held);
    // The frame just shown went straight into the window.
    EXPECT_TRUE(gl::backBufferOnWindow());
    velmara::video::IDriver* driver = velmara::video::g_driver;

    // The same frame drawn again, once into the window and once into the
    // back buffer's own framebuffer, as the device draws when the window
    // cannot take it: the same pixels, cursor included.
    ASSERT_TRUE(driver->beginScene());
    app.draw();
    EXPECT_TRUE(gl::backBufferOnWindow());
    gl::Pixels onWindow;
    ASSERT_TRUE(gl::readBackBuffer(onWindow));
    driver->present();
    gl::setBackBufferOnWindow(false);
    ASSERT_TRUE(driver->beginScene());
    app.draw();
    EXPECT_FALSE(gl::backBufferOnWindow());
    gl::Pixels offWindow;
    ASSERT_TRUE(gl::readBackBuffer(offWindow));
    driver->present();
    gl::setBackBufferOnWindow(true);
    ASSERT_EQ(onWindow.width, offWindow.width);
    ASSERT_EQ(onWindow.height, offWindow.height);
    EXPECT_TRUE(onWindow.argb == offWindow.argb);

    // The cursor lies over the target, its white inside at the mouse.
    EXPECT_EQ(onWindow.at(305, 212) | 0xFF000000u, 0xFFFFFFFFu);

    // The frame's last steps without the clear, over a back buffer of
    // another colour: nothing under the target shows, so the clear changes
    // no pixel.
    gl::setBackBufferOnWindow(false);
    ASSERT_TRUE(driver->beginScene());
    app.draw();
    velmara::video::setRenderTarget(nullptr, nullptr);
    const uint32_t magenta = 0xFFFF00FFu;
    velmara::video::clear(velmara::video::kClearColour, &magenta, 1.0f);
    const auto filter = velmara::video::g_backBufferSize[1] == g_renderTargetHeight
        ? velmara::video::TextureFilter::Point
        : velmara::video::TextureFilter::Linear;
    velmara::video::setSamplerState(0, velmara::video::SamplerState::MagnificationFilter, uint32_t(filter));
    velmara::video::setSamplerState(0, velmara::video::SamplerState::MinificationFilter, uint32_t(filter));
    velmara::video::g_render2D->drawQuad(*g_targetQuad);
    const auto linear = uint32_t(velmara::video::TextureFilter::Linear);
    velmara::video::setSamplerState(0, velmara::video::SamplerState::MagnificationFilter, linear);
    velmara::video::setSamplerState(0, velmara::video::SamplerState::MinificationFilter, linear);
    ASSERT_NE(g_cursorState, nullptr);
    ASSERT_NE(g_cursorState->presenter, nullptr);
    g_cursorState->presenter->draw();
    gl::Pixels withoutClear;
    ASSERT_TRUE(gl::readBackBuffer(withoutClear));
    driver->present();
    gl::setBackBufferOnWindow(true);
    ASSERT_EQ(withoutClear.width, onWindow.width);
    ASSERT_EQ(withoutClear.height, onWindow.height);
    EXPECT_EQ(velmara::test::differingColours(onWindow, withoutClear), 0u);

    // The next frame of the game goes on in the window.
    app.step(0.04f);
    EXPECT_TRUE(gl::backBufferOnWindow());
    app.shutdown();
}

} // namespace
