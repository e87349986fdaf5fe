// The modal windows inside the game step, driven by keys and clicks in the
// engine's input queues as the window delivers them: Escape in the level,
// the frozen level under an open menu, the settings over the menu, the
// questions that replay or leave the level, the ini the settings leave on
// the disk, and the same message box and settings menu in the main menu.
#include "engine/app/IniFile.h"
#include "engine/core/CsvTable.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/SystemFolders.h"
#include "engine/input/Input.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/GameServices.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/SaveFailures.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/TradePanel.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/Tooltip.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;
namespace ini = velmara::app::inifile;
namespace keyboard = velmara::input::keyboard;
namespace mouse = velmara::input::mouse;

namespace {

const char* const kStrings = "btn_replay;Replay\r\nbtn_settings;Settings\r\nmb_btn_yes;Yes\r\nmb_btn_no;No\r\n";

Point middleOf(const Widget& widget)
{
    const Point at = widget.getAbsolutePosition();
    return Point{at.x + widget.size.width / 2, at.y + widget.size.height / 2};
}

class LevelMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        velmara::filesystem::getKnownFolderPath();
        g_mainWindow = new GameWnd();
        g_mainWindow->active = 1;
        g_mainWindow->clientSize = {1366, 768};
        g_screenFade = new ScreenFade{1.0f, 1.0f};
        g_pauseBanner = new PauseBanner();
        g_cursorState = new CursorState();
        g_loadingScreen = new LoadingScreen();
        g_tooltip = new Tooltip();
        g_achievementNotices = new AchievementNotices();
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        g_gameState = 0;
        g_nextGameState = 1;
        g_profiles.clear();
        g_profiles.reserve(kProfileCapacity);
        g_currentProfileIndex = 0;
        g_usersFolder = (users.path() + "/").c_str();
        ini::clear();
        setIniDefaults();
        deleteStrings();
        g_strings = new StringTable("not found");
        velmara::CsvTable table;
        ASSERT_TRUE(table.parse(kStrings, std::strlen(kStrings)));
        ASSERT_TRUE(g_strings->fill(table));
        keyboard::resetState();
        mouse::resetState();
        mouse::setCursorOutside(false);
        m_flags = velmara::input::g_flags;
        velmara::input::g_flags |= velmara::input::FLAG_MOUSE;
        g_messageBox = new MessageBoxA();
        hideModal(g_messageBox);
        g_settingsMenu = new SettingsMenu();
        hideModal(g_settingsMenu);
        velmara::filesystem::addProvider(&levels);
        resetSaveFailures();
    }
    void TearDown() override
    {
        g_running = false;
        app.releaseGame();
        delete g_mainWindow;
        g_mainWindow = nullptr;
        g_profiles.clear();
        clearPathList(g_levelList);
        g_selectedLevel = nullptr;
        ini::clear();
        g_usersFolder = velmara::String();
        velmara::filesystem::removeProvider(&levels);
        keyboard::resetState();
        mouse::resetState();
        velmara::input::g_flags = m_flags;
        unsetenv("XDG_DATA_HOME");
    }

    void stepUntilSwitched()
    {
        for (int i = 0; i < 100 && g_gameState != g_nextGameState; ++i)
            app.step(0.04f);
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            app.step(0.04f);
    }
    // The main menu, faded in.
    void reachMainMenu()
    {
        stepUntilSwitched();
        app.step(0.04f);
        stepUntilSwitched();
        steps(10);
        ASSERT_EQ(g_gameState, 2);
    }
    // A running level in state 9, with its windows.
    void enterLevel()
    {
        reachMainMenu();
        g_level = new Level();
        GameApp::createLevelWindows();
        g_gameState = 9;
        g_nextGameState = 9;
        g_level->state = kLevelRunning;
        g_level->playTime = 100.0f;
        g_level->timeLeft = 100.0f;
    }
    // A level served from memory, loaded through state 8 as the profile's
    // last level.
    void loadServedLevel()
    {
        velmara::test::LevelWriter writer("lvl00");
        writer.settings(50, 40, 30, 20, 10, 600);
        loadServedLevel(writer);
    }
    void loadServedLevel(velmara::test::LevelWriter& writer)
    {
        // A task not met yet: the level keeps running.
        writer.task("resource", "woods", 1000);
        levels.add("levels/lvl00.xml", writer.bytes());
        g_levelList.entries[0] = velmara::String("levels/lvl00.xml");
        g_levelList.count = 1;
        ASSERT_TRUE(addProfile());
        g_profiles[0].lastLevel = 0;
        reachMainMenu();
        startCurrentProfileLevel();
        ASSERT_EQ(g_nextGameState, 8);
        for (int i = 0; i < 200 && !(g_gameState == 9 && g_screenFade->isComplete()); ++i)
            app.step(0.04f);
        ASSERT_EQ(g_gameState, 9);
        ASSERT_NE(g_level, nullptr);
    }
    void pressKey(uint32_t key)
    {
        keyboard::addKeyEvent(key, true);
        app.step(0.04f);
    }
    // The mouse over the control, pressed in one frame and released in the
    // next.
    void click(const Widget& control)
    {
        const Point at = middleOf(control);
        mouse::setPosition(platform::POINT{at.x, at.y});
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        app.step(0.04f);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        app.step(0.04f);
    }
    void clickIn(velmara::ui::Window* window, const char* name)
    {
        Widget* control = window->findChild(name);
        ASSERT_NE(control, nullptr) << name;
        click(*control);
    }
    // A click on the middle of a map cell, as the screen shows it.
    void clickCell(uint32_t cell)
    {
        const GridPoint corner = LevelGrid::cellToScreen(cell);
        const LevelPoint camera = g_level->cameraOffset();
        mouse::setPosition(platform::POINT{
            corner.x - (LevelGrid::s_cellStep.x + LevelGrid::s_rowStep.x) / 2 - camera.x,
            corner.y - (LevelGrid::s_cellStep.y + LevelGrid::s_rowStep.y) / 2 - camera.y});
        app.step(0.04f);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        app.step(0.04f);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        app.step(0.04f);
    }
    void openMenu()
    {
        pressKey(0x1B);
        steps(8);
        ASSERT_EQ(g_inGameMenu->alpha, 1.0f);
    }

    testsupport::TempFolder data;
    testsupport::TempFolder users;
    velmara::test::InterfaceArt art;
    velmara::test::MemoryProvider levels;
    velmara::test::SoundRecorder sounds;
    uint32_t m_flags = 0;
    GameApp app;
};

TEST_F(LevelMenus, EscapeOpensTheMenuOncePerPressAndTheNextEscapeClosesIt)
{
    enterLevel();
    sounds.clear();
    pressKey(0x1B);
    EXPECT_EQ(g_inGameMenu->fadeSpeed, 4.0f);
    EXPECT_TRUE(Widget::isShownWithParents(g_inGameMenu));
    steps(10);  // held down: no further event, nothing more happens
    EXPECT_EQ(g_inGameMenu->alpha, 1.0f);
    EXPECT_EQ(sounds.count("sound/window_appear.ogg"), 1);
    pressKey(0x1B);
    // Closed by its own update, which took the key before the level's
    // Escape could open it again.
    EXPECT_EQ(g_inGameMenu->fadeSpeed, -4.0f);
    EXPECT_EQ(sounds.count("sound/window_appear.ogg"), 1);
    EXPECT_EQ(sounds.count("sound/window_disappear.ogg"), 1);
    steps(7);
    EXPECT_FALSE(Widget::isShownWithParents(g_inGameMenu));
    pressKey(0x1B);
    EXPECT_EQ(g_inGameMenu->fadeSpeed, 4.0f);
}

// Escape with a ring open on the map (the action menu of a building site,
// the trade panel of a market) puts the ring away and nothing else: the
// menu does not open under it, and the next Escape opens it.
TEST_F(LevelMenus, EscapeClosesAnOpenRingBeforeTheNextOpensTheMenu)
{
    constexpr uint32_t kSite = 285;
    constexpr uint32_t kMarket = 306;
    // Each with a place to work beside it, within the worker's reach; the
    // balance goes back however the test ends.
    struct Restore {
        BalanceData saved = g_balance;
        ~Restore() { g_balance = saved; }
    } restore;
    WorkCell beside;
    beside.shift = IntPoint{1, 0};
    g_balance.objects.placeunderconstruction.points.append(beside);
    g_balance.objects.market.points.append(beside);
    g_balance.objects.hut.points.append(beside);
    velmara::test::LevelWriter writer("lvl00");
    writer.settings(50, 40, 30, 20, 10, 600);
    writer.add("maximum_grade").set("hut", 1LL).set("quarry", 1LL);
    writer.object("place_under_construction", kSite);
    writer.object("building", kMarket).set("type", "market");
    // The worker finds the hut and is free: the market's ring opens only
    // then.
    writer.object("building", 184).set("type", "hut");
    writer.worker(209);
    loadServedLevel(writer);
    sounds.clear();

    clickCell(kSite);
    ASSERT_TRUE(g_actionMenu->isOpen());
    pressKey(0x1B);
    EXPECT_FALSE(g_actionMenu->isOpen());
    EXPECT_FALSE(Widget::isShownWithParents(g_inGameMenu));
    EXPECT_EQ(sounds.count("sound/window_appear.ogg"), 0);
    pressKey(0x1B);
    EXPECT_TRUE(Widget::isShownWithParents(g_inGameMenu));
    steps(8);
    pressKey(0x1B);
    steps(8);
    ASSERT_FALSE(Widget::isShownWithParents(g_inGameMenu));

    clickCell(kMarket);
    ASSERT_TRUE(g_tradePanel->isOpen());
    pressKey(0x1B);
    EXPECT_FALSE(g_tradePanel->isOpen());
    EXPECT_FALSE(Widget::isShownWithParents(g_inGameMenu));
    pressKey(0x1B);
    EXPECT_TRUE(Widget::isShownWithParents(g_inGameMenu));
}

TEST_F(LevelMenus, WithTheMenuOpenTheLevelTheMainBarAndTheNoticesStandStill)
{
    loadServedLevel();
    g_level->state = kLevelRunning;
    g_level->timeLeft = 100.0f;
    g_mainBar->alpha = 0.0f;
    g_mainBar->fadeSpeed = 0.5f;
    g_achievementNotices->show(3);
    ASSERT_FALSE(g_achievementNotices->notices[0].isIdle());
    steps(2);
    EXPECT_LT(g_level->timeLeft, 100.0f);
    openMenu();
    const float time = g_level->timeLeft;
    const float bar = g_mainBar->alpha;
    const float notice = g_achievementNotices->notices[0].time;
    const float gap = g_achievementNotices->gapTimer;
    steps(25);
    EXPECT_EQ(g_level->timeLeft, time);
    EXPECT_EQ(g_mainBar->alpha, bar);
    EXPECT_EQ(g_achievementNotices->notices[0].time, notice);
    EXPECT_EQ(g_achievementNotices->gapTimer, gap);
    // The menu still fading out holds the level too.
    pressKey(0x1B);
    EXPECT_EQ(g_level->timeLeft, time);
    steps(7);
    steps(1);
    EXPECT_LT(g_level->timeLeft, time);
    EXPECT_GT(g_mainBar->alpha, bar);
    EXPECT_LT(g_achievementNotices->notices[0].time, notice);
}

TEST_F(LevelMenus, EscapeOverTheSettingsCancelsOnlyThemAndTheNextClosesTheMenu)
{
    enterLevel();
    openMenu();
    clickIn(g_inGameMenu, "btn_settings");
    ASSERT_TRUE(Widget::isShownWithParents(g_settingsMenu));
    steps(8);
    velmara::sound::g_groupVolumes[0] = 0.1f;  // as if its slider had moved
    pressKey(0x1B);
    EXPECT_EQ(g_settingsMenu->fadeSpeed, -4.0f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.45f);
    EXPECT_EQ(g_inGameMenu->alpha, 1.0f);
    EXPECT_GT(g_inGameMenu->fadeSpeed, 0.0f);
    steps(8);
    ASSERT_FALSE(Widget::isShownWithParents(g_settingsMenu));
    pressKey(0x1B);
    EXPECT_EQ(g_inGameMenu->fadeSpeed, -4.0f);
}

TEST_F(LevelMenus, TheMusicSliderIsHeardAtOnceAndTheIniFileHoldsTheNewFloat)
{
    enterLevel();
    openMenu();
    clickIn(g_inGameMenu, "btn_settings");
    steps(8);
    velmara::ui::Slider& slider = *g_settingsMenu->music;
    const Point start = slider.getAbsolutePosition();
    mouse::setPosition(platform::POINT{start.x + 1, start.y + slider.size.height / 2});
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    app.step(0.04f);
    mouse::setPosition(platform::POINT{start.x + slider.size.width * 3 / 4, start.y + slider.size.height / 2});
    app.step(0.04f);
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.75f);  // while still held
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    app.step(0.04f);
    clickIn(g_settingsMenu, "mb_btn_ok");
    EXPECT_FLOAT_EQ(velmara::sound::g_groupVolumes[0].load(), 0.75f);
    saveChangedIni();
    const std::string saved =
        testsupport::readAll(data.path() + "/PemdalEntertainment/BriskoInteractive/ruvo/ruvogame.ini");
    EXPECT_NE(saved.find("\nmus_volume\t= 0.750000\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("snd_volume\t= 0.750000\r\n"), std::string::npos) << saved;
}

TEST_F(LevelMenus, ReplayAsksAndNoKeepsTheLevelWhileYesStartsItAgain)
{
    loadServedLevel();
    Level* first = g_level;
    MainBar* bar = g_mainBar;
    first->state = kLevelRunning;
    first->timeLeft = 10.0f;
    openMenu();
    clickIn(g_inGameMenu, "btn_replay");
    ASSERT_TRUE(Widget::isShownWithParents(g_messageBox));
    EXPECT_EQ(g_messageBox->kind, MessageBoxA::kQuestion);
    steps(8);
    click(*g_messageBox->no);
    steps(10);
    EXPECT_EQ(g_gameState, 9);
    EXPECT_EQ(g_nextGameState, 9);
    EXPECT_EQ(g_level, first);
    EXPECT_EQ(g_inGameMenu->alpha, 1.0f);  // back to the menu

    clickIn(g_inGameMenu, "btn_replay");
    steps(8);
    click(*g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 8);
    for (int i = 0; i < 200 && !(g_gameState == 9 && g_screenFade->isComplete()); ++i)
        app.step(0.04f);
    ASSERT_EQ(g_gameState, 9);
    ASSERT_NE(g_level, nullptr);
    // A fresh start of the same level, in the windows kept from before.
    EXPECT_EQ(g_level->state, kLevelWaitingForOrder);
    EXPECT_EQ(g_level->timeLeft, 600.0f);
    EXPECT_EQ(g_mainBar, bar);
    EXPECT_FALSE(Widget::isShownWithParents(g_inGameMenu));
    EXPECT_FALSE(Widget::isShownWithParents(g_messageBox));
}

TEST_F(LevelMenus, TheMapAndTheMainMenuLeaveTheLevelAndItsWindows)
{
    enterLevel();
    openMenu();
    clickIn(g_inGameMenu, "btn_map");
    steps(8);
    click(*g_messageBox->yes);
    EXPECT_EQ(g_nextGameState, 3);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 3);
    EXPECT_EQ(g_level, nullptr);
    EXPECT_EQ(g_mainBar, nullptr);
    EXPECT_EQ(g_inGameMenu, nullptr);
    // The box and the settings live on for the other screens.
    ASSERT_NE(g_messageBox, nullptr);
    EXPECT_NE(g_settingsMenu, nullptr);

    g_level = new Level();
    GameApp::createLevelWindows();
    g_gameState = 9;
    g_nextGameState = 9;
    openMenu();
    clickIn(g_inGameMenu, "btn_exit_to_menu");
    steps(8);
    pressKey(0x0D);  // Enter answers Yes
    EXPECT_EQ(g_nextGameState, 2);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 2);
    EXPECT_EQ(g_inGameMenu, nullptr);
}

TEST_F(LevelMenus, TheMainMenuUsesTheSameBoxAndSettings)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(addProfile());
    g_profiles[1].setName("second");
    reachMainMenu();
    g_mainMenu->usersList->selected = 1;
    auto* button = new velmara::ui::Button(nullptr, nullptr);
    button->name = "btn_deleteuser";
    g_messageBox->setup(velmara::String("Delete?"), velmara::String("Sure?"), MessageBoxA::kQuestion, button);
    button->release();
    openModal(g_messageBox);
    steps(8);
    click(*g_messageBox->yes);
    EXPECT_EQ(g_profiles.size(), 1u);
    steps(8);
    ASSERT_FALSE(Widget::isShownWithParents(g_messageBox));

    openModal(g_settingsMenu);
    steps(8);
    pressKey(0x1B);
    EXPECT_EQ(g_settingsMenu->fadeSpeed, -4.0f);
    EXPECT_EQ(g_gameState, 2);
}

// A save that fails in the middle of a level: the notice comes up over it
// and holds it, like any other box, until the player has read it.
TEST_F(LevelMenus, AFailedSaveInALevelIsToldThereAndHoldsTheLevelUntilRead)
{
    data.write("blocked", "a file where the users folder's parent should be");
    g_usersFolder = (data.path() + "/blocked/users/").c_str();
    // The profile has no name yet, so nothing is saved on the way in.
    loadServedLevel();
    g_level->state = kLevelRunning;
    steps(2);
    ASSERT_FALSE(Widget::isShownWithParents(g_messageBox));
    testing::internal::CaptureStderr();
    g_profiles[0].setName("Ann");
    steps(2);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Widget::isShownWithParents(g_messageBox));
    const float time = g_level->timeLeft;
    steps(10);
    EXPECT_EQ(g_level->timeLeft, time);
    pressKey(0x0D);
    steps(8);
    EXPECT_FALSE(Widget::isShownWithParents(g_messageBox));
    EXPECT_LT(g_level->timeLeft, time);
}

} // namespace
