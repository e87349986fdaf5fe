// The first level's interface played in this process on the X display that
// DISPLAY names, through the real driver, with the pointer and the keys
// moved through the display server (XTEST): the game sees them as SDL
// events, the way it sees a player's. Nothing here calls into a window: the
// test reads where things are, as a player sees them, and acts on the
// display.
#include "engine/filesystem/SystemFolders.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/video/ToScreenPoint.h"
#include "engine/windowsystem/WindowSystem.h"
#include "game/app/GameApp.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MainBar.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "platform/d3dgl/Testing.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/game/play/DisplayInput.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ruvo;
using velmara::ui::Point;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class LevelInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";
        if (!hands.isOpen())
            GTEST_SKIP() << "the display has no XTEST";
        ASSERT_TRUE(std::filesystem::exists(RUVO_BUILD_DIR "/data.dpak")) << "the packages are built with ruvo";
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        velmara::filesystem::getKnownFolderPath();
        GameApp::s_instanceName = "ruvo_interface_test";
        GameApp::s_moduleFolderQuery = [] { return velmara::String(RUVO_BUILD_DIR "/"); };
        platform::beginMessageBoxScript({});
    }
    void TearDown() override
    {
        platform::endMessageBoxScript();
        GameApp::s_moduleFolderQuery = nullptr;
        unsetenv("XDG_DATA_HOME");
        unsetenv("SDL_AUDIODRIVER");
    }

    void frame()
    {
        app.step(kFrame);
        velmara::windowsystem::pumpMessages();
    }
    template <class Done>
    bool framesUntil(Done done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    static SDL_Window* gameWindow() { return platform::sdlWindowOf(g_mainWindow->window); }

    // The window pixel that shows a pixel of the game's target: the
    // target is drawn stretched over the window, so each axis is found by
    // itself.
    Point windowPixelOf(Point target) const
    {
        SDL_Window* window = gameWindow();
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        Point best{0, 0};
        int32_t bestX = INT32_MAX, bestY = INT32_MAX;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t off = std::abs(velmara::video::toScreenPoint(Point{x, height / 2}).x - target.x);
            if (off < bestX) {
                bestX = off;
                best.x = x;
            }
        }
        for (int32_t y = 0; y < height; ++y) {
            const int32_t off = std::abs(velmara::video::toScreenPoint(Point{width / 2, y}).y - target.y);
            if (off < bestY) {
                bestY = off;
                best.y = y;
            }
        }
        return best;
    }

    // The pointer over a target pixel; a few frames let the game see it.
    void pointAt(Point target)
    {
        const Point at = windowPixelOf(target);
        ASSERT_TRUE(hands.moveTo(gameWindow(), at.x, at.y));
        frames(3);
    }
    void click(Point target)
    {
        pointAt(target);
        hands.button(1, true);
        frames(2);
        hands.button(1, false);
        frames(2);
    }
    void press(unsigned long key)
    {
        hands.key(key, true);
        frames(2);
        hands.key(key, false);
        frames(2);
    }
    static Point middleOf(const velmara::ui::Widget* widget)
    {
        const Point at = widget->getAbsolutePosition();
        return Point{at.x + widget->size.width / 2, at.y + widget->size.height / 2};
    }
    void clickWidget(velmara::ui::Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        click(middleOf(widget));
    }

    // A target pixel over the cell that no window covers.
    static bool aimAtCell(uint32_t cell, Point* cursor)
    {
        const GridPoint corner = LevelGrid::cellToScreen(cell);
        const GridPoint middle{corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2,
                               corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2};
        const LevelPoint camera = g_level->cameraOffset();
        for (int32_t reach = 0; reach < 40; ++reach) {
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const Point screen{middle.x + dx - camera.x, middle.y + dy - camera.y};
                    if (screen.x < 0 || screen.x >= g_renderTargetWidth || screen.y < 0 ||
                        screen.y >= g_renderTargetHeight || g_mainBar->containsPoint(screen))
                        continue;
                    if (LevelGrid::screenToCell(middle.x + dx, middle.y + dy) == cell) {
                        *cursor = screen;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    template <class T>
    static T* firstOf()
    {
        for (LevelObject* object : g_level->objects) {
            if (T* found = dynamic_cast<T*>(object); found != nullptr && !found->replaced)
                return found;
        }
        return nullptr;
    }
    static bool aWorkerRunsToItsJob()
    {
        for (const LevelWorker* worker : g_level->workers) {
            if (worker->state == kWorkerWalkingToJob)
                return true;
        }
        return false;
    }
    // What the main bar's counters show, left to right.
    static std::string counters()
    {
        std::string shown;
        for (uint32_t i = 0; i < MainBar::kCounterCount; ++i)
            shown += std::string(g_mainBar->counterText(i).c_str()) + " ";
        return shown;
    }
    static uint32_t stockTotal()
    {
        uint32_t total = 0;
        for (uint32_t value : g_level->stock)
            total += value;
        return total;
    }

    // The screen as the player sees it, written beside the build.
    static void shoot(const char* name)
    {
        platform::d3dgl::testing::Pixels shot;
        ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(shot));
        velmara::test::Bytes rgb(size_t(shot.width) * shot.height * 3);
        for (size_t i = 0; i < shot.argb.size(); ++i) {
            rgb[i * 3] = uint8_t(shot.argb[i] >> 16);
            rgb[i * 3 + 1] = uint8_t(shot.argb[i] >> 8);
            rgb[i * 3 + 2] = uint8_t(shot.argb[i]);
        }
        const velmara::test::Bytes png =
            velmara::test::writePng(int(shot.width), int(shot.height), rgb, velmara::test::pngOptions(2));
        std::ofstream(std::string(RUVO_BUILD_DIR "/") + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    testsupport::DisplayInput hands;
    testsupport::TempFolder data;
    GameApp app;
};

TEST_F(LevelInterface, OrdersMenusSettingsAndReplayThroughThePlayersMouseAndKeys)
{
    app.versionMajor = 1;
    app.buildNumber = 344;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(framesUntil([] { return g_gameState == 2; }));
    ASSERT_NE(testsupport::DisplayInput::windowOf(gameWindow()), 0u);
    // The world map is not part of this test: the first level is entered
    // as the map's button enters it.
    selectLevel(0);
    ASSERT_TRUE(framesUntil([] {
        return g_gameState == 9 && g_level != nullptr && g_screenFade->value <= FLT_EPSILON;
    }));
    ASSERT_EQ(g_mainWindow->active, 1);
    Level* level = g_level;

    // The building site offers the hut: a click opens the ring, the
    // button's tooltip shows its cost, and choosing it pays exactly that
    // and sends a worker.
    LevelPlaceUnderConstruction* site = firstOf<LevelPlaceUnderConstruction>();
    ASSERT_NE(site, nullptr);
    Point cursor{};
    ASSERT_TRUE(aimAtCell(site->entranceCell(), &cursor));
    click(cursor);
    ASSERT_TRUE(g_actionMenu->isOpen());
    EXPECT_EQ(g_actionMenu->object, site);
    frames(15);  // the ring grows in
    const ActionMenu::ActionButton* button = nullptr;
    for (const ActionMenu::ActionButton& b : g_actionMenu->buttons) {
        if (b.action != 0) {
            button = &b;
            break;
        }
    }
    ASSERT_NE(button, nullptr);
    const uint32_t bit = button->action;
    pointAt(Point{button->icon.x, button->icon.y});
    EXPECT_EQ(g_actionMenu->hoveredAction, bit);
    EXPECT_TRUE(g_tooltip->isShown());
    shoot("level_interface_action_menu.png");
    const ActionDesc* desc = site->getActionDesc(bit);
    ASSERT_NE(desc, nullptr);
    uint32_t before[Level::kStockCount];
    std::copy(std::begin(level->stock), std::end(level->stock), before);
    const std::string countersBefore = counters();
    click(Point{button->icon.x, button->icon.y});
    EXPECT_FALSE(g_actionMenu->isOpen());
    for (unsigned r = 0; r < kResourceCount; ++r)
        EXPECT_EQ(level->stock[r], before[r] - desc->cost[r]) << "resource " << r;
    EXPECT_TRUE(framesUntil(aWorkerRunsToItsJob, 120));
    frames(2);
    EXPECT_NE(counters(), countersBefore) << "the bar follows the stock";

    // A palm takes its order at a click, with no menu: its own work.
    Tree* palm = nullptr;
    for (LevelObject* object : level->objects) {
        if (auto* tree = dynamic_cast<Tree*>(object); tree != nullptr && !tree->chopped && !tree->actionRunning &&
                                                     aimAtCell(tree->entranceCell(), &cursor)) {
            palm = tree;
            break;
        }
    }
    ASSERT_NE(palm, nullptr);
    click(cursor);
    EXPECT_FALSE(g_actionMenu->isOpen());
    EXPECT_TRUE(palm->actionRunning || level->isObjectEngaged(palm));

    // Escape opens the in-game menu; the level's time stands still until a
    // second Escape closes it.
    frames(30);
    ASSERT_EQ(level->state, kLevelRunning);
    press(XK_Escape);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    const float timeLeft = level->timeLeft;
    frames(60);
    EXPECT_EQ(level->timeLeft, timeLeft);
    press(XK_Escape);
    frames(20);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    frames(10);
    EXPECT_LT(level->timeLeft, timeLeft);

    // The settings: the music slider is heard at once, OK keeps it.
    press(XK_Escape);
    frames(10);
    clickWidget(g_inGameMenu->findChild("btn_settings"));
    frames(10);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_settingsMenu));
    velmara::ui::Slider* music = g_settingsMenu->music;
    ASSERT_NE(music, nullptr);
    const float volumeBefore = velmara::sound::g_groupVolumes[0].load();
    const Point track = music->getAbsolutePosition();
    const Point grip{track.x + music->size.width / 10, track.y + music->size.height / 2};
    pointAt(Point{track.x + music->size.width * 9 / 10, grip.y});
    hands.button(1, true);
    frames(2);
    pointAt(grip);
    hands.button(1, false);
    frames(2);
    const float volumeAfter = velmara::sound::g_groupVolumes[0].load();
    EXPECT_LT(volumeAfter, volumeBefore);
    EXPECT_LT(std::fabs(volumeAfter - 0.1f), 0.1f);
    clickWidget(g_settingsMenu->ok);
    frames(20);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_settingsMenu));

    // Replay asks in the message box; Yes loads the level again.
    clickWidget(g_inGameMenu->findChild("btn_replay"));
    frames(10);
    ASSERT_TRUE(velmara::ui::Widget::isShownWithParents(g_messageBox));
    clickWidget(g_messageBox->yes);
    ASSERT_TRUE(framesUntil([level] {
        return g_gameState == 9 && g_level != nullptr && g_level != level && g_screenFade->value <= FLT_EPSILON;
    }));
    EXPECT_EQ(g_level->state, kLevelWaitingForOrder);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_messageBox));
    EXPECT_EQ(stockTotal(), 20u + 25u + 10u) << "the level's own stock again";

    // The new volume is in the ini once the game has closed.
    app.shutdown();
    std::string ini;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
        if (entry.path().filename() == "ruvogame.ini")
            ini = testsupport::readAll(entry.path().string());
    }
    char line[64];
    std::snprintf(line, sizeof(line), "mus_volume\t= %f\r\n", double(volumeAfter));
    EXPECT_NE(ini.find(line), std::string::npos) << ini;
}

} // namespace
