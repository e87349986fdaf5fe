// The game step and the screen state machine, driven with chosen frame
// times: the clamp, the fades, the switch and the entry actions of the
// states, the level frame's Escape and result, the cursor and Alt+Enter.
#include "engine/app/IniFile.h"
#include "engine/core/CsvTable.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Input.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/ToScreenPoint.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/GameServices.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/CursorState.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/Tree.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/Comics.h"
#include "game/ui/CreditsScreen.h"
#include "game/ui/DialogBubble.h"
#include "engine/sound/Instance.h"
#include "tests/support/SoundRecorder.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainBar.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/TaskPanel.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/RecordingRender2D.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WindowFade.h"
#include "game/ui/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cfloat>
#include <cstring>

using namespace ruvo;

namespace {

// The windows the level screen draws, in the order their draw was called.
std::vector<std::string>& drawnWindows()
{
    // A function-local static list, so that NotedWindow and NotingRender2D append to one shared
    // list. Tests clear it before each draw they check.
    static std::vector<std::string> names;
    return names;
}

// A window of the level screen that only notes that it was drawn.
template <class Base>
class NotedWindow : public Base {
public:
    // Keeps the label pointer itself. The tests pass string literals, which outlive the window.
    explicit NotedWindow(const char* label) : noted(label) {}
    void draw() override { drawnWindows().push_back(noted); }
    const char* noted;
};

class GameStep : public ::testing::Test {
protected:
    // Installs an active 1366 x 768 main window, a fully covered fade (value 1, speed 1), and the
    // pause banner, cursor state, loading screen and tooltip that the step uses. The current state
    // is 0 and 1 is requested, so the first step switches. The ini defaults and the input state
    // are reset for each test.
    void SetUp() override
    {
        g_mainWindow = new GameWnd();
        g_mainWindow->active = 1;
        g_mainWindow->clientSize = {1366, 768};
        g_screenFade = new ScreenFade{1.0f, 1.0f};
        g_pauseBanner = new PauseBanner();
        g_cursorState = new CursorState();
        g_loadingScreen = new LoadingScreen();
        g_tooltip = new Tooltip();
        g_renderTargetWidth = 1366;
        g_renderTargetHeight = 768;
        g_gameState = 0;
        g_nextGameState = 1;
        g_profiles.clear();
        g_profiles.reserve(kProfileCapacity);
        g_currentProfileIndex = 0;
        velmara::app::inifile::clear();
        setIniDefaults();
        velmara::input::keyboard::resetState();
        velmara::input::mouse::resetState();
    }
    void TearDown() override
    {
        g_running = false;
        app.releaseGame();
        delete g_mainWindow;
        g_mainWindow = nullptr;
        g_profiles.clear();
        velmara::app::inifile::clear();
    }
    // Steps until the current state is the requested one; the step count.
    int stepUntilSwitched(float seconds = 0.04f)
    {
        // Gives up after 100 steps, so a switch that never happens fails the later checks instead
        // of looping forever. The returned count lets a test bound how many frames a fade-out
        // took.
        int steps = 0;
        while (g_gameState != g_nextGameState && steps < 100) {
            app.step(seconds);
            ++steps;
        }
        return steps;
    }
    void stepUntilFadedIn()
    {
        // Stops once the fade runs inward (speed <= 0) and is complete. At 4 per second a
        // quarter-second fade-in takes 0.25 / 0.04, so about 7 frames, well within 20.
        for (int i = 0; i < 20 && !(g_screenFade->speed <= 0.0f && g_screenFade->isComplete()); ++i)
            app.step(0.04f);
    }
    void reachMainMenu()
    {
        stepUntilSwitched();        // 0 -> 1
        app.step(0.04f);            // the splash hands over
        stepUntilSwitched();        // 1 -> 2
        stepUntilFadedIn();
        ASSERT_EQ(g_gameState, 2);
    }
    void useStrings(const char* csv)
    {
        // Replaces the global string table with one filled from CSV rows of "key;text" separated
        // by CRLF.
        deleteStrings();
        g_strings = new StringTable("not found");
        velmara::CsvTable table;
        ASSERT_TRUE(table.parse(csv, std::strlen(csv)));
        ASSERT_TRUE(g_strings->fill(table));
    }

    GameApp app;
};

TEST(ScreenFadeBounds, CompleteAtTheExactBoundsEachWay)
{
    // A rising fade is complete from 1 - FLT_EPSILON (0.99999988) upward. A falling or still fade
    // is complete at FLT_EPSILON and below. Each bound is checked with the value exactly on it and
    // one step past it.
    ScreenFade fade{0.99999988f, 4.0f};
    EXPECT_TRUE(fade.isComplete());
    fade.value = 0.99999982f;  // the float below 1 - 2^-23
    EXPECT_FALSE(fade.isComplete());
    fade.speed = -4.0f;
    fade.value = FLT_EPSILON;
    EXPECT_TRUE(fade.isComplete());
    fade.value = 2 * FLT_EPSILON;
    EXPECT_FALSE(fade.isComplete());
    fade.speed = 0.0f;  // standing still counts as coming in
    fade.value = 0.0f;
    EXPECT_TRUE(fade.isComplete());
    // startFadeIn sets the speed to -1 / seconds, so 0.25 s gives -4. A zero duration gives -1e30
    // instead of dividing by zero, which completes the fade in any frame.
    fade.startFadeIn(0.0f);
    EXPECT_EQ(fade.speed, -1e30f);
    fade.startFadeIn(0.25f);
    EXPECT_EQ(fade.speed, -4.0f);
    fade.value = 0.1f;
    // advance clamps the value to [0, 1]: 0.1 - 4 becomes 0, and 0 + 4 becomes 1.
    fade.advance(1.0f);
    EXPECT_EQ(fade.value, 0.0f);
    fade.speed = 4.0f;
    fade.advance(1.0f);
    EXPECT_EQ(fade.value, 1.0f);
}

TEST(RenderTargetSize, HeightFixedWidthFromTheRatioEvenAndCapped)
{
    // The target is 768 high and 768 * width / height wide, truncated, made even, capped at 1366
    // and at least 1024. For example, 2560 x 1080 gives 1820, which is capped to 1366, and 1280 x
    // 1024 gives 960, which is raised to 1024.
    EXPECT_EQ(GameApp::renderTargetWidthFor(1920, 1080), 1366);  // 1365 is odd
    EXPECT_EQ(GameApp::renderTargetWidthFor(2560, 1080), 1366);  // 1820 capped
    EXPECT_EQ(GameApp::renderTargetWidthFor(1440, 900), 1228);   // 1228.8 truncated
    EXPECT_EQ(GameApp::renderTargetWidthFor(1280, 1024), 1024);  // the minimum
    EXPECT_EQ(GameApp::renderTargetWidthFor(1024, 768), 1024);
    EXPECT_EQ(GameApp::renderTargetWidthFor(1366, 768), 1366);
    // No window yet: no division by zero, the narrowest target.
    EXPECT_EQ(GameApp::renderTargetWidthFor(0, 0), 1024);
}

TEST_F(GameStep, FirstStepSwitchesToTheSplashEvenWhileInactive)
{
    // The switch away from state 0 happens on the first step even while the window is inactive. It
    // creates the menu, world map and credits screens and starts a quarter-second fade-in (speed
    // -4).
    g_mainWindow->active = 0;
    app.step(0.04f);
    EXPECT_EQ(g_gameState, 1);
    EXPECT_TRUE(hasSplashShower());
    EXPECT_NE(g_mainMenu, nullptr);
    EXPECT_NE(g_worldMap, nullptr);
    EXPECT_NE(g_creditsScreen, nullptr);
    EXPECT_EQ(g_screenFade->speed, -4.0f);
    // Inactive: the fade stands still, covered.
    app.step(0.04f);
    EXPECT_EQ(g_screenFade->value, 1.0f);
}

TEST_F(GameStep, ALongFrameIsSteppedAsFortyMilliseconds)
{
    app.step(0.04f);
    ASSERT_EQ(g_gameState, 1);
    app.step(0.1f);
    // The 0.1 s frame is stepped as 0.04 s, so the fade moves 4 * 0.04 = 0.16 to 0.84 instead of
    // 0.4 to 0.6.
    EXPECT_FLOAT_EQ(g_screenFade->value, 1.0f - 4.0f * 0.04f);
}

TEST_F(GameStep, FadeInTakesAQuarterSecondThenTheSplashHandsOverToTheMenu)
{
    reachMainMenu();
    EXPECT_FALSE(hasSplashShower());
    EXPECT_LE(g_screenFade->value, FLT_EPSILON);
}

TEST_F(GameStep, ARequestDuringTheFadeInReversesItAtOnce)
{
    // The game has a first level for the new profile's road to lead to.
    g_levelList.count = 1;
    reachMainMenu();
    // The fade-out toward state 4 runs, the switch happens, and the fade-in starts again from 1.
    g_nextGameState = 4;
    stepUntilSwitched();
    ASSERT_EQ(g_gameState, 4);
    app.step(0.04f);
    app.step(0.04f);  // two frames into the fade-in
    float value = g_screenFade->value;
    // Two fade-in frames take 2 * 0.16 off 1, leaving 0.68. The third step first moves the fade to
    // 0.52 and then turns it outward. Reaching 1 then takes 0.48 / 4 = 0.12 s, three frames.
    ASSERT_GT(value, 0.5f);
    g_nextGameState = 3;
    app.step(0.04f);
    // Turned round in the same frame; the fade itself moved before.
    EXPECT_EQ(g_screenFade->speed, 4.0f);
    EXPECT_EQ(g_gameState, 4);
    int steps = stepUntilSwitched();
    EXPECT_EQ(g_gameState, 3);
    EXPECT_LE(steps, 3);  // (1 - value) / 4 seconds, at 0.04 s a frame
    // Entered once: the new profile's first road is being drawn.
    EXPECT_EQ(g_worldMap->ways.index, 0);
    EXPECT_EQ(g_worldMap->flag.current, -1);
    g_levelList.count = 0;
}

TEST_F(GameStep, RequestingTheCurrentStateChangesNothing)
{
    reachMainMenu();
    // Asking for the state already shown does not start a fade-out: the speed stays inward and the
    // state stays 2.
    g_nextGameState = 2;
    app.step(0.04f);
    EXPECT_LE(g_screenFade->speed, 0.0f);
    EXPECT_EQ(g_gameState, 2);
}

TEST_F(GameStep, AMinimisedWindowFreezesThePendingSwitchUntilActiveAgain)
{
    reachMainMenu();
    // While minimised, twenty frames do not carry out the requested switch to state 6, and the
    // menu stays fully uncovered.
    g_mainWindow->minimised = 1;
    g_nextGameState = 6;
    for (int i = 0; i < 20; ++i)
        app.step(0.04f);
    EXPECT_EQ(g_gameState, 2);
    EXPECT_LE(g_screenFade->value, FLT_EPSILON);
    // The pause banner covers the game and silences it.
    EXPECT_NEAR(g_pauseBanner->getEffectiveAlpha(), 0.8f, 1e-5f);
    // Master volume group 3 is brought down to 0.2 while the pause banner is shown.
    EXPECT_NEAR(velmara::sound::g_groupVolumes[3], 0.2f, 1e-5f);
    // Once restored, the pending switch goes ahead and the credits screen is entered on page 1.
    g_mainWindow->minimised = 0;
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 6);
    EXPECT_EQ(g_creditsScreen->page, 1);
}

// Notes each emitter it draws among the windows: the fireworks' place.
class NotingRender2D : public velmara::test::RecordingRender2D {
public:
    // Notes each emitter draw as "fireworks", so its place among the noted windows shows in the
    // list.
    void drawEmitter(const velmara::particlesystem::Emitter&) override { drawnWindows().push_back("fireworks"); }
    void drawText(const velmara::video::TextLabel& label) override
    {
        if (noteTexts)
            drawnWindows().push_back("text");
        RecordingRender2D::drawText(label);
    }
    bool noteTexts = false;
};

TEST_F(GameStep, TheLevelScreenDrawsTheFireworksThenTheBarAndPanelsUnderTheBubbleTheStatisticsAndTheModalWindows)
{
    NotingRender2D render;
    g_fireworksShow = new FireworksShow();
    g_fireworksShow->setOn(true);
    // All launch timers are pushed far out except the first, so update(0.1) launches exactly one
    // shell. The expected list then holds "fireworks" once.
    std::fill(std::begin(g_fireworksShow->launchTimers), std::end(g_fireworksShow->launchTimers), 100.0f);
    g_fireworksShow->launchTimers[0] = 0.0f;
    g_fireworksShow->update(0.1f);
    // Made out of order: the screen's own order is what is drawn.
    g_messageBox = new NotedWindow<MessageBoxA>("message box");
    g_settingsMenu = new NotedWindow<SettingsMenu>("settings");
    g_inGameMenu = new NotedWindow<InGameMenu>("in-game menu");
    g_levelStatisticsWindow = new NotedWindow<LevelStatisticsWindow>("statistics");
    g_levelStartBanner = new NotedWindow<LevelStartBanner>("start banner");
    g_dialogBubble = new NotedWindow<DialogBubble>("bubble");
    g_taskPanel = new NotedWindow<TaskPanel>("task panel");
    g_mainBar = new NotedWindow<MainBar>("main bar");
    // Current and requested state are both 9, so draw renders the level screen without any pending
    // switch.
    g_gameState = 9;
    g_nextGameState = 9;
    drawnWindows().clear();
    app.draw();
    const std::vector<std::string> expected = {"fireworks",    "main bar", "task panel",  "bubble",
                                               "start banner", "statistics", "in-game menu", "settings",
                                               "message box"};
    EXPECT_EQ(drawnWindows(), expected);
    // Another screen draws none of them but its own.
    drawnWindows().clear();
    // State 8 draws none of the level windows, although they still exist.
    g_gameState = 8;
    app.draw();
    EXPECT_TRUE(drawnWindows().empty());
}

TEST_F(GameStep, TheTooltipIsDrawnOverTheStartBannerAndTheBubbleAndUnderTheModalWindows)
{
    NotingRender2D render;
    render.noteTexts = true;
    g_levelStartBanner = new NotedWindow<LevelStartBanner>("start banner");
    g_dialogBubble = new NotedWindow<DialogBubble>("bubble");
    g_inGameMenu = new NotedWindow<InGameMenu>("in-game menu");
    // Giving the tooltip text makes it shown. With noteTexts set, its text draw is noted as
    // "text".
    g_tooltip->setText(velmara::String("Dry tree"));
    ASSERT_TRUE(g_tooltip->isShown());
    g_gameState = 9;
    g_nextGameState = 9;
    drawnWindows().clear();
    app.draw();
    // The tooltip's text comes after the bubble and the start banner but before the in-game menu.
    const std::vector<std::string> expected = {"bubble", "start banner", "text", "in-game menu"};
    EXPECT_EQ(drawnWindows(), expected);
}

TEST_F(GameStep, AchievementNoticesRunOnTheMapAndInTheLevelAndOnlyAdvanceInTheCeremonialArea)
{
    g_achievementNotices = new AchievementNotices();
    const AchievementNotice& notice = g_achievementNotices->notices[0];
    for (int state : {3, 5, 9}) {
        g_gameState = state;
        g_nextGameState = state;
        // The first notice is reset and shown afresh in each state, so each run starts from the
        // same time.
        g_achievementNotices->notices[0].time = 0.0f;
        g_achievementNotices->show(0);
        app.update(0.5f);
        EXPECT_FLOAT_EQ(notice.time, AchievementNotice::kShowSeconds - 0.5f) << state;
        velmara::test::RecordingRender2D render;
        app.draw();
        // Time advanced by 0.5 in all three states, but the notice's background is drawn only on
        // the map (3) and in the level (9), not in state 5.
        EXPECT_EQ(render.countOf(&notice.background), state == 5 ? 0u : 1u) << state;
    }
}

TEST_F(GameStep, MasterVolumeFollowsTheFade)
{
    reachMainMenu();
    g_nextGameState = 3;
    // This step turns the fade outward from 0. Each of the next two frames adds 0.16, giving 0.32,
    // and volume group 3 is expected to equal 1 minus the fade value.
    app.step(0.04f);  // turns the fade round
    app.step(0.04f);
    app.step(0.04f);  // two frames out: 0.32 covered
    EXPECT_NEAR(velmara::sound::g_groupVolumes[3], 1.0f - g_screenFade->value, 1e-6f);
    EXPECT_NEAR(g_screenFade->value, 0.32f, 1e-5f);
}

TEST_F(GameStep, EnteringTheAchievementsAndTheCeremonialAreaTellWhereFrom)
{
    reachMainMenu();
    g_nextGameState = 4;
    stepUntilSwitched();
    // Entered from the main menu, the achievements screen gets mode 0. The ceremonial area,
    // entered from achievements, gets mode 1.
    EXPECT_EQ(g_achievementsScreen->mode, 0);
    g_nextGameState = 5;
    stepUntilSwitched();
    EXPECT_EQ(g_ceremonialArea->mode, 1);
    g_nextGameState = 3;
    stepUntilSwitched();
    g_nextGameState = 4;
    stepUntilSwitched();
    // Entered again after the world map, the achievements screen gets mode 1.
    EXPECT_EQ(g_achievementsScreen->mode, 1);
}

// A player who leaves the ceremonial area before its statue stands hears
// no builders on the next screen.
TEST_F(GameStep, LeavingTheCeremonialAreaWhileAStatueRisesStopsTheConstructionSound)
{
    // The recorder keeps each sound instance it made, so the construction loop can be found by
    // file name and its playing flag read afterwards.
    velmara::test::SoundRecorder sounds;
    ASSERT_TRUE(addProfile());
    // A result of 5 for the first level gives the ceremonial area a statue that is still rising
    // when it is entered.
    g_profiles[0].levelResults[0] = 5;
    reachMainMenu();
    g_nextGameState = 5;
    stepUntilSwitched();
    ASSERT_EQ(g_gameState, 5);
    velmara::sound::Instance* loop = sounds.last("sound/construct_repair_loop.ogg");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->playing, 1);
    g_nextGameState = 3;
    stepUntilSwitched();
    ASSERT_EQ(g_gameState, 3);
    EXPECT_EQ(loop->playing, 0);
}

TEST_F(GameStep, FromTheLevelToComicsTearsTheLevelDownAndWithoutComicsGoesToTheMap)
{
    reachMainMenu();
    // The level state is set directly and a level with its windows is made, as the level screen
    // would hold them.
    g_gameState = 9;
    g_nextGameState = 9;
    g_level = new Level();
    GameApp::createLevelWindows();
    ASSERT_NE(g_mainBar, nullptr);
    ASSERT_FALSE(g_levelStatisticsWindow->isVisible());
    g_nextGameState = 7;
    for (int i = 0; i < 20 && g_gameState != 7; ++i)
        app.step(0.04f);
    ASSERT_EQ(g_gameState, 7);
    // Switching into comics deletes the level, its main bar and the main menu. With no comics
    // selected none is made.
    EXPECT_EQ(g_level, nullptr);
    EXPECT_EQ(g_mainBar, nullptr);
    EXPECT_EQ(g_mainMenu, nullptr);
    EXPECT_EQ(g_comics, nullptr);
    // No comics selected: the failure asks for the world map.
    EXPECT_EQ(g_nextGameState, 3);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 3);
    EXPECT_NE(g_mainMenu, nullptr);
}

// Same entry into comics as above, but the profile now has a best result the statues have not
// shown, so state 5 is requested instead of 3.
TEST_F(GameStep, ComicsThatDoNotLoadLeadToTheCeremonialAreaWhenItHasStatuesToShow)
{
    ASSERT_TRUE(addProfile());
    g_profiles[0].levelResults[0] = 5;
    reachMainMenu();
    g_gameState = 9;
    g_nextGameState = 7;
    for (int i = 0; i < 20 && g_gameState != 7; ++i)
        app.step(0.04f);
    ASSERT_EQ(g_gameState, 7);
    EXPECT_EQ(g_nextGameState, 5);
}

TEST_F(GameStep, LoadingTextNamesTheLevelByItsTwoDigitKey)
{
    useStrings("load_lvl_handle;Level %LEVEL_NUMBER%: %LEVEL_NAME%\r\nlvl07_name;Seventh\r\n");
    ASSERT_TRUE(addProfile());
    // lastLevel is zero-based: 6 becomes the name key lvl07 and the number 7 in the loading text,
    // and the progress starts at 0.
    g_profiles[0].lastLevel = 6;
    GameApp::setLoadingText();
    EXPECT_EQ(g_loadingScreen->text(), "Level 7: Seventh");
    EXPECT_EQ(g_loadingScreen->progress(), 0.0f);
}

TEST_F(GameStep, LevelLoadingWaitsForTheFadeInAndAFailedLevelLeadsToTheMap)
{
    reachMainMenu();
    velmara::String path("levels/lvl01.xml");
    g_selectedLevel = &path;
    g_nextGameState = 8;
    stepUntilSwitched();
    ASSERT_EQ(g_gameState, 8);
    EXPECT_EQ(g_mainMenu, nullptr);
    // One step into the loading state the fade-in is still running, so no load is tried and 8 is
    // still requested.
    app.step(0.04f);
    // Still fading in: no attempt yet.
    EXPECT_EQ(g_nextGameState, 8);
    stepUntilFadedIn();
    // The first loading step after the fade-in makes the level windows, with the statistics window
    // hidden, before trying the missing level file.
    app.step(0.04f);
    // The windows were made before the first loading iteration.
    EXPECT_NE(g_mainBar, nullptr);
    EXPECT_NE(g_levelStatisticsWindow, nullptr);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_levelStatisticsWindow));
    // No such level file: no level, no message, the world map, where the
    // level's windows are gone.
    EXPECT_EQ(g_level, nullptr);
    EXPECT_EQ(g_nextGameState, 3);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 3);
    EXPECT_EQ(g_mainBar, nullptr);
    EXPECT_EQ(g_objectHint, nullptr);
    g_selectedLevel = nullptr;
}

TEST_F(GameStep, AFailedLevelLeadsToTheCeremonialAreaWhenItHasStatuesToShow)
{
    ASSERT_TRUE(addProfile());
    // The result stored at index 20 makes a failed load request the ceremonial area (5).
    g_profiles[0].levelResults[20] = 5;
    reachMainMenu();
    velmara::String path("levels/lvl01.xml");
    g_selectedLevel = &path;
    g_nextGameState = 8;
    stepUntilSwitched();
    stepUntilFadedIn();
    app.step(0.04f);
    EXPECT_EQ(g_nextGameState, 5);
    // Once the statues show it, the next failure goes to the map.
    g_profiles[0].statueStages[1] = 1;
    stepUntilSwitched();
    g_nextGameState = 8;
    g_selectedLevel = &path;
    stepUntilSwitched();
    stepUntilFadedIn();
    app.step(0.04f);
    EXPECT_EQ(g_nextGameState, 3);
    g_selectedLevel = nullptr;
}

TEST_F(GameStep, LoadingKeepsTheWindowsOfTheLevelBeforeAndHidesTheirLeftovers)
{
    reachMainMenu();
    g_level = new Level();
    GameApp::createLevelWindows();
    MainBar* bar = g_mainBar;
    // Leftovers of the previous level: the object hint is made active and updated, and the in-game
    // menu is faded in before the level is deleted.
    g_objectHint->active = true;
    g_objectHint->update(1.0f);
    g_inGameMenu->fade(true, 0.0f);
    GameApp::deleteLevel();
    velmara::String path("levels/lvl01.xml");
    g_selectedLevel = &path;
    GameApp::loadLevel();
    // loadLevel keeps the existing main bar object and hides the hint and the in-game menu.
    EXPECT_EQ(g_mainBar, bar);
    EXPECT_FALSE(g_objectHint->isDrawn());
    EXPECT_FALSE(g_objectHint->active);
    EXPECT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    g_selectedLevel = nullptr;
}

TEST_F(GameStep, AServedLevelLoadsOneStageAFrameAndThenStarts)
{
    velmara::test::MemoryProvider provider;
    velmara::test::LevelWriter writer("lvl90");
    // The memory provider serves the written level at the selected path. The first settings value
    // becomes stock[0], checked as 50 below.
    writer.settings(50, 40, 30, 20, 10, 600);
    provider.add("levels/lvl90.xml", writer.bytes());
    velmara::filesystem::addProvider(&provider);
    reachMainMenu();
    velmara::String path("levels/lvl90.xml");
    g_selectedLevel = &path;
    g_nextGameState = 8;
    stepUntilSwitched();
    stepUntilFadedIn();
    // Each frame runs one stage: the progress never starts over.
    std::vector<float> shown;
    // At most 40 frames. Each progress value is recorded only while still loading and only when it
    // differs from the last one.
    for (int frame = 0; frame < 40 && g_gameState == 8; ++frame) {
        app.step(0.04f);
        if (g_gameState == 8 && (shown.empty() || shown.back() != g_loadingScreen->progress()))
            shown.push_back(g_loadingScreen->progress());
    }
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 9);
    ASSERT_NE(g_level, nullptr);
    EXPECT_EQ(g_level->name, "lvl90");
    EXPECT_EQ(g_level->stock[0], 50u);
    // At least ten distinct values in ascending order show one stage per frame, with no restart.
    EXPECT_GE(shown.size(), 10u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    g_selectedLevel = nullptr;
    velmara::filesystem::removeProvider(&provider);
}

TEST_F(GameStep, WithoutASelectedLevelLoadingIsComplete)
{
    // Without a selected level, loadLevel reports its progress as complete, 1.0.
    EXPECT_EQ(GameApp::loadLevel(), 1.0f);
}

TEST_F(GameStep, EscapeInTheLevelOpensTheInGameMenuWhichThenFreezesTheLevel)
{
    reachMainMenu();
    g_level = new Level();
    GameApp::createLevelWindows();
    g_gameState = 9;
    g_nextGameState = 9;
    g_level->state = kLevelRunning;
    ASSERT_FALSE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    // 0x1B is the Escape key pressed. The step opens the in-game menu fading in at 4 per second,
    // so one more frame gives 0.16.
    velmara::input::keyboard::addKeyEvent(0x1B, true);
    app.step(0.04f);
    EXPECT_EQ(g_inGameMenu->fadeSpeed, 4.0f);
    EXPECT_TRUE(velmara::ui::Widget::isShownWithParents(g_inGameMenu));
    app.step(0.04f);
    EXPECT_NEAR(g_inGameMenu->alpha, 0.16f, 1e-5f);
    // Open, the menu alone takes the frame: the level start banner, which
    // would otherwise fade in for a level waiting for its first order,
    // stands still.
    g_level->state = kLevelWaitingForOrder;
    // While the menu is open, five frames leave the start banner at 0 even though the level waits
    // for its first order. Closing the menu lets it fade in on the next step.
    for (int i = 0; i < 5; ++i)
        app.step(0.04f);
    EXPECT_EQ(g_levelStartBanner->alpha, 0.0f);
    showWindow(false, 0.0f, false, g_inGameMenu);
    app.step(0.04f);
    EXPECT_GT(g_levelStartBanner->alpha, 0.0f);
}

TEST_F(GameStep, TheStartBannerFadesInWhileTheLevelWaitsAndVanishesAtOnceUnderADialog)
{
    reachMainMenu();
    g_level = new Level();
    GameApp::createLevelWindows();
    g_gameState = 9;
    g_nextGameState = 9;
    g_level->state = kLevelWaitingForOrder;
    // Waiting for an order, the start banner gains 0.4 in one 0.04 s frame and is clamped at 1
    // after three frames.
    app.step(0.04f);
    EXPECT_NEAR(g_levelStartBanner->alpha, 0.4f, 1e-5f);
    app.step(0.04f);
    app.step(0.04f);
    EXPECT_EQ(g_levelStartBanner->alpha, 1.0f);
    useStrings("hello_01_leader;Hello\r\n");
    g_dialogBubble = new DialogBubble();
    g_dialogBubble->show(velmara::String("hello"), false);
    ASSERT_TRUE(g_dialogBubble->isOpen());
    // With a dialog bubble open, the banner drops to 0 and stops fading in that same frame.
    app.step(0.04f);
    EXPECT_EQ(g_levelStartBanner->alpha, 0.0f);
    EXPECT_EQ(g_levelStartBanner->fadeSpeed, 0.0f);
    g_dialogBubble->close();
    g_levelStartBanner->alpha = 1.0f;
    g_level->state = kLevelRunning;
    // Once the level is running, the banner fades out at -2 per second: 1 - 2 * 0.04 = 0.92.
    app.step(0.04f);
    EXPECT_NEAR(g_levelStartBanner->alpha, 0.92f, 1e-5f);
    // The first order given: fading out over half a second.
    EXPECT_EQ(g_levelStartBanner->fadeSpeed, -2.0f);
}

TEST_F(GameStep, AFinishedLevelStoresItsResultOnceAndLeavesForTheCeremonialArea)
{
    ASSERT_TRUE(addProfile());
    g_profiles[0].lastLevel = 0;
    reachMainMenu();
    g_level = new Level();
    GameApp::createLevelWindows();
    g_gameState = 9;
    g_nextGameState = 9;
    g_level->state = kLevelStatisticsClosed;
    g_level->statistics[0] = 5;
    g_level->statistics[1] = 10000;
    // With the statistics closed, one step copies statistics[0] into the result and statistics[1]
    // into the first counter. It then requests state 5.
    app.step(0.04f);
    EXPECT_EQ(g_profiles[0].levelResults[0], 5);
    EXPECT_EQ(g_profiles[0].counters[0], 10000u);
    // A best grade the statues have not shown yet.
    EXPECT_EQ(g_nextGameState, 5);
    // A second step adds nothing: the counter stays 10000, so the result is stored once.
    app.step(0.04f);
    EXPECT_EQ(g_profiles[0].counters[0], 10000u);
}

// At file scope because the warning lambda captures nothing and must still count calls.
int g_warnings = 0;

TEST_F(GameStep, AltEnterRewritesTheWindowModeEachPressAndAppliesIt)
{
    using namespace velmara::input;
    reachMainMenu();
    SettingsServices saved = g_settingsServices;
    g_warnings = 0;
    bool windowed = false;
    g_settingsServices.openWarning = [](const char*, const char*) { ++g_warnings; };
    g_settingsServices.videoWindowed = nullptr;
    ASSERT_FALSE(iniBool("scr_windowed"));
    // 0x12 is Alt, held down from here on. 0x0D is Enter, pressed and released once per loop pass.
    keyboard::addKeyEvent(0x12, true);
    app.step(0.04f);
    for (int press = 0; press < 2; ++press) {
        keyboard::addKeyEvent(0x0D, true);
        app.step(0.04f);
        keyboard::addKeyEvent(0x0D, false);
        app.step(0.04f);
        // The dummy display's work area is too low for a window, so each
        // press that asks for one is answered with the warning.
        if (GameApp::computeWindowSize(true).height < 600) {
            EXPECT_EQ(g_warnings, press + 1);
            EXPECT_FALSE(iniBool("scr_windowed"));
        } else {
            windowed = !windowed;
            EXPECT_EQ(iniBool("scr_windowed"), windowed);
        }
    }
    int warnings = g_warnings;
    // Enter without Alt changes nothing.
    keyboard::addKeyEvent(0x12, false);
    app.step(0.04f);
    keyboard::addKeyEvent(0x0D, true);
    app.step(0.04f);
    EXPECT_EQ(g_warnings, warnings);
    EXPECT_EQ(iniBool("scr_windowed"), windowed);
    g_settingsServices = saved;
}

TEST_F(GameStep, CursorInsideTheClientAreaShowsEvenInTheTopLeftCornerWithoutTouches)
{
    using namespace velmara::input;
    // (1, 2) near the top-left corner inside the client area shows the cursor at those
    // coordinates. x = 1366 is outside, which hides it and stores INT32_MIN.
    mouse::setPosition(platform::POINT{1, 2});
    mouse::setCursorOutside(false);
    GameApp::updateCursor(0.04f);
    EXPECT_EQ(g_cursorState->shown, 1);
    EXPECT_EQ(g_cursorState->x, 1);
    EXPECT_EQ(g_cursorState->y, 2);
    mouse::setPosition(platform::POINT{1366, 10});  // one past the width
    GameApp::updateCursor(0.04f);
    EXPECT_EQ(g_cursorState->shown, 0);
    EXPECT_EQ(g_cursorState->x, INT32_MIN);
    mouse::setPosition(platform::POINT{100, 100});
    mouse::setCursorOutside(true);
    // The cursor-outside flag hides the cursor even at a position inside the area.
    GameApp::updateCursor(0.04f);
    EXPECT_EQ(g_cursorState->shown, 0);
    EXPECT_EQ(g_cursorState->y, INT32_MIN);
}

// A window twice the size of the target it shows, as in full screen on a
// large display: window pixels are not target pixels.
class TargetCursor : public GameStep {
protected:
    void SetUp() override
    {
        GameStep::SetUp();
        const int32_t size[2] = {1366, 768};
        // The quad's corners map the 2732 x 1536 window onto texture coordinates 0..1 of a 1366 x
        // 768 target. One target pixel is therefore two window pixels each way.
        texture = new velmara::video::RenderTarget(size);
        quad.corners[0] = {0, 0, 0.0f, 0.0f};
        quad.corners[1] = {2732, 0, 1.0f, 0.0f};
        quad.corners[2] = {0, 1536, 0.0f, 1.0f};
        quad.corners[3] = {2732, 1536, 1.0f, 1.0f};
        quad.texture = texture;
        velmara::video::g_screenQuad = &quad;
        g_mainWindow->clientSize = {2732, 1536};
    }
    void TearDown() override
    {
        velmara::video::g_screenQuad = nullptr;
        texture->release();
        GameStep::TearDown();
    }

    velmara::video::RenderTarget* texture = nullptr;
    velmara::video::ScreenQuad quad{};
};

TEST_F(TargetCursor, TheCursorIsReadInTargetPixels)
{
    using namespace velmara::input;
    mouse::setPosition(platform::POINT{2000, 1000});
    mouse::setCursorOutside(false);
    GameApp::updateCursor(0.04f);
    // The cursor state keeps window pixels, for the drawn cursor.
    EXPECT_EQ(g_cursorState->x, 2000);
    const velmara::ui::Point point = GameApp::cursorTargetPoint();
    // (2000, 1000) in the window is about (1000, 500) in the target, within 1 for rounding.
    EXPECT_NEAR(point.x, 1000, 1);
    EXPECT_NEAR(point.y, 500, 1);
    mouse::setCursorOutside(true);
    GameApp::updateCursor(0.04f);
    // With the cursor outside, the target point is INT32_MIN as well.
    EXPECT_EQ(GameApp::cursorTargetPoint().x, INT32_MIN);
}

// An object that offers an order: the cursor over it is the action cursor.
class Offering : public LevelObject {
public:
    explicit Offering(uint32_t index) : LevelObject(index, Footprint{1, 1}) {}
    // An action mask of 1 with the default action description makes the cursor over this object
    // the action cursor, kind 1.
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 1; }
};

TEST_F(TargetCursor, TheCursorKindIsWhatLiesUnderTheCursorInTargetPixels)
{
    using namespace velmara::input;
    g_level = new Level();
    g_level->camera = LevelCamera{0.5f, 0.5f};
    g_level->state = kLevelRunning;
    g_gameState = 9;
    g_nextGameState = 9;
    const uint32_t index = velmara::test::cell(10, 12);
    LevelObject* offering = velmara::test::place<Offering>(*g_level, index, {});
    g_level->rebuildOccupancy();
    // Within reach, as the workers of a played level would have it.
    offering->hideContextButton = false;
    // The target pixel of the object's cell, and the window pixel twice as
    // far from the corner that shows it.
    const GridPoint corner = LevelGrid::cellToScreen(index);
    GridPoint onCell = corner;
    // Scans an 80 x 60 pixel box that starts 40 left of and 30 above the cell's screen corner, row
    // by row (d % 80 is the column, d / 80 the row). It stops at the first pixel that maps back to
    // the cell.
    for (int32_t d = 0; d < 60 * 80 && LevelGrid::screenToCell(onCell.x, onCell.y) != index; ++d)
        onCell = GridPoint{corner.x - 40 + d % 80, corner.y - 30 + d / 80};
    ASSERT_EQ(LevelGrid::screenToCell(onCell.x, onCell.y), index);
    // The target x subtracts the camera's x offset. The y value is used as it stands.
    const int32_t x = onCell.x - g_level->cameraOffset().x;
    const int32_t y = onCell.y;
    ASSERT_TRUE(x > 0 && x < 1366 && y > 0 && y < 768) << x << "," << y;
    mouse::setCursorOutside(false);
    // The window pixel is twice the target pixel, which the quad maps back onto the object, so the
    // cursor is the action cursor.
    mouse::setPosition(platform::POINT{2 * x, 2 * y});
    GameApp::updateCursor(0.04f);
    EXPECT_EQ(g_cursorState->kind, 1);
    // The target pixel read as a window pixel lies halfway to the corner,
    // off the object.
    mouse::setPosition(platform::POINT{x, y});
    // The same numbers read as window pixels map to half those target coordinates, off the object.
    // The cursor still shows but as the plain kind 0.
    GameApp::updateCursor(0.04f);
    EXPECT_EQ(g_cursorState->shown, 1);
    EXPECT_EQ(g_cursorState->kind, 0);
}

} // namespace

