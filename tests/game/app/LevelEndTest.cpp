// The won level's road out, driven through the game step and the engine's
// mouse queue: the level-complete picture and the click that hurries it,
// the statistics window and its continue, the profile holding the level's
// coins (only higher ones replace) and saved to its file in the same frame.
#include "engine/app/IniFile.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/ToScreenPoint.h"
#include "engine/video/Video.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/GameWnd.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/level/CursorState.h"
#include "game/level/Level.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/DropLabels.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/Tooltip.h"
#include "engine/filesystem/Providers.h"
#include "tests/support/MemoryProvider.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ruvo;
namespace mouse = velmara::input::mouse;

namespace {

class LevelEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.makeFolder("users");
        g_usersFolder = (folder.path() + "/users/").c_str();
        saved = g_balance;
        g_balance.time.gold = 0.5f;
        g_balance.time.silver = 0.25f;
        g_balance.ui.complette_level.time = 10.0f;
        g_mainWindow = new GameWnd();
        g_mainWindow->active = 1;
        g_mainWindow->clientSize = {1366, 768};
        // Window pixels are target pixels.
        const int32_t size[2] = {1366, 768};
        texture = new velmara::video::RenderTarget(size);
        quad.corners[0] = {0, 0, 0.0f, 0.0f};
        quad.corners[1] = {1366, 0, 1.0f, 0.0f};
        quad.corners[2] = {0, 768, 0.0f, 1.0f};
        quad.corners[3] = {1366, 768, 1.0f, 1.0f};
        quad.texture = texture;
        velmara::video::g_screenQuad = &quad;
        savedBackBuffer[0] = velmara::video::g_backBufferSize[0];
        savedBackBuffer[1] = velmara::video::g_backBufferSize[1];
        velmara::video::g_backBufferSize[0] = 1366;
        velmara::video::g_backBufferSize[1] = 768;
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
        mouse::resetState();
        mouse::setCursorOutside(false);
    }
    void TearDown() override
    {
        g_running = false;
        app.releaseGame();
        delete g_mainWindow;
        g_mainWindow = nullptr;
        velmara::video::g_screenQuad = nullptr;
        texture->release();
        velmara::video::g_backBufferSize[0] = savedBackBuffer[0];
        velmara::video::g_backBufferSize[1] = savedBackBuffer[1];
        g_profiles.clear();
        velmara::app::inifile::clear();
        g_balance = saved;
        g_levelList.count = 0;
        mouse::resetState();
    }
    void stepUntilSwitched()
    {
        for (int steps = 0; g_gameState != g_nextGameState && steps < 100; ++steps)
            app.step(0.04f);
    }
    void stepUntilFadedIn()
    {
        for (int i = 0; i < 20 && !(g_screenFade->speed <= 0.0f && g_screenFade->isComplete()); ++i)
            app.step(0.04f);
    }
    // A profile on its first level, in a level that has just been won with
    // half its time left: the top tier, five coins.
    void winLevel()
    {
        ASSERT_TRUE(addProfile());
        g_profiles[0].setName("Tester");
        g_profiles[0].lastLevel = 0;
        g_levelList.entries[0] = "levels/lvl01.xml";
        g_levelList.entries[1] = "levels/lvl02.xml";
        g_levelList.count = 2;
        stepUntilSwitched();  // 0 -> 1
        app.step(0.04f);
        stepUntilSwitched();  // 1 -> 2
        stepUntilFadedIn();
        ASSERT_EQ(g_gameState, 2);
        g_level = new Level();
        GameApp::createLevelWindows();
        g_gameState = 9;
        g_nextGameState = 9;
        g_level->playTime = 300.0f;
        g_level->timeLeft = 150.0f;
        g_level->stock[0] = 100;
        g_level->stock[1] = 50;
        g_level->state = kLevelRunning;
        g_level->complete();
        ASSERT_EQ(g_level->state, kLevelCompletionImage);
        ASSERT_EQ(g_levelCompleteImage->timer, 1.0f);
    }
    // Press and release over the button, at its centre on the screen.
    void click(const velmara::ui::Button* button)
    {
        const velmara::ui::Point at = g_levelStatisticsWindow->getAlignedPosition();
        mouse::setPosition(platform::POINT{at.x + button->position.x + button->size.width / 2,
                                           at.y + button->position.y + button->size.height / 2});
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        app.step(0.04f);
    }

    testsupport::TempFolder folder;
    BalanceData saved;
    velmara::video::RenderTarget* texture = nullptr;
    velmara::video::ScreenQuad quad{};
    int32_t savedBackBuffer[2] = {0, 0};
    GameApp app;
};

TEST_F(LevelEnd, AClickHurriesThePictureThenContinueHandsTheCoinsToTheSavedProfile)
{
    winLevel();
    // Ten seconds to play: a frame of 40 ms takes 0.004 off the timer.
    app.step(0.04f);
    EXPECT_NEAR(g_levelCompleteImage->timer, 0.996f, 1e-5f);
    // A release in the first fifth jumps to the fade-out: half of what is
    // left above 0.8.
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    app.step(0.04f);
    EXPECT_NEAR(g_levelCompleteImage->timer, (0.996f - 0.8f) * 0.5f - 0.004f, 1e-4f);
    EXPECT_EQ(g_level->state, kLevelCompletionImage);
    int frames = 0;
    while (g_level->state == kLevelCompletionImage && frames < 100) {
        app.step(0.04f);
        ++frames;
    }
    // 0.094 of ten seconds left: 24 frames.
    EXPECT_LE(frames, 26);
    ASSERT_EQ(g_level->state, kLevelStatisticsShown);
    for (int i = 0; i < 8; ++i)
        app.step(0.04f);
    EXPECT_EQ(g_levelStatisticsWindow->alpha, 1.0f);
    // The window's own figures: the top tier, three coins.
    EXPECT_TRUE(g_levelStatisticsWindow->coinImages[2]->isVisible());
    EXPECT_EQ(g_profiles[0].levelResults[0], 0);

    click(g_levelStatisticsWindow->continueButton);
    EXPECT_EQ(g_levelStatisticsWindow->fadeSpeed, -4.0f);
    for (int i = 0; i < 10 && g_nextGameState == 9; ++i)
        app.step(0.04f);
    EXPECT_EQ(g_level->state, kLevelStatisticsClosed);
    // The coins of the level (five) and the score are the profile's now.
    EXPECT_EQ(g_profiles[0].levelResults[0], 5);
    EXPECT_EQ(g_profiles[0].counters[0], 10000u + 2 * 100 + 3 * 50);
    EXPECT_NE(g_nextGameState, 9);
    // Written at the end of that frame: the file holds the progress.
    EXPECT_FALSE(g_profiles[0].changed);
    g_profiles.clear();
    loadProfiles();
    ASSERT_EQ(g_profiles.size(), 1u);
    EXPECT_EQ(g_profiles[0].levelResults[0], 5);
    EXPECT_EQ(g_profiles[0].counters[0], 10350u);
}

// The last drop the player took before the win is still flying to its
// counter when the level ends: its rocks reach the stock while the picture
// plays, and count alike in the figures the statistics window shows and in
// the score the profile keeps.
TEST_F(LevelEnd, WhatReachesTheStockAfterTheWinCountsInTheWindowAndTheProfileAlike)
{
    winLevel();
    DropContent rocks;
    rocks.amounts[kResourceRock] = 5;
    auto* drop = new LevelDrop(200, nullptr, rocks);
    g_level->drops.push_back(drop);
    g_dropLabels->add(drop);
    ASSERT_TRUE(drop->taken);
    ASSERT_EQ(g_level->statistics[1], 10000u + 2 * 100 + 3 * 50);
    g_levelCompleteImage->timer = 0.1f;
    for (int i = 0; i < 100 && (g_level->state != kLevelStatisticsShown || g_level->stock[0] == 100); ++i)
        app.step(0.04f);
    ASSERT_EQ(g_level->state, kLevelStatisticsShown);
    ASSERT_EQ(g_level->stock[0], 105u) << "the rocks have landed";
    for (int i = 0; i < 8; ++i)
        app.step(0.04f);
    const uint32_t shown = LevelStatisticsWindow::computeTallies(g_level).total;
    EXPECT_EQ(shown, 10000u + 2 * 105 + 3 * 50);
    click(g_levelStatisticsWindow->continueButton);
    for (int i = 0; i < 10 && g_nextGameState == 9; ++i)
        app.step(0.04f);
    ASSERT_EQ(g_level->state, kLevelStatisticsClosed);
    EXPECT_EQ(g_profiles[0].counters[0], shown);
}

// Five coins are the best result: the ceremonial area has a statue to show
// and is the next screen. The statue rises there; once it stands, Escape
// leads on to the world map, where the next level is open.
TEST_F(LevelEnd, TheBestResultRaisesAStatueInTheCeremonialAreaAndBackLeadsToTheWorldMap)
{
    winLevel();
    g_levelCompleteImage->timer = -1.0f;
    app.step(0.04f);
    ASSERT_EQ(g_level->state, kLevelStatisticsShown);
    for (int i = 0; i < 8; ++i)
        app.step(0.04f);
    click(g_levelStatisticsWindow->continueButton);
    for (int i = 0; i < 10 && g_nextGameState == 9; ++i)
        app.step(0.04f);
    ASSERT_EQ(g_profiles[0].levelResults[0], 5);
    EXPECT_EQ(g_nextGameState, 5);
    stepUntilSwitched();
    ASSERT_EQ(g_gameState, 5);
    stepUntilFadedIn();
    for (int i = 0; i < 60; ++i)
        app.step(0.04f);
    EXPECT_EQ(g_gameState, 5) << "the area stays until the player leaves";
    EXPECT_EQ(g_profiles[0].statueStages[0], 1) << "the statue has risen";
    velmara::input::keyboard::addKeyEvent(0x1B, true);
    app.step(0.04f);
    EXPECT_EQ(g_nextGameState, 3);
    stepUntilSwitched();
    stepUntilFadedIn();
    EXPECT_EQ(g_gameState, 3);
    EXPECT_EQ(g_profiles[0].levelResults[1], 1) << "the map opened the next level";
}

TEST_F(LevelEnd, ReplayFromTheStatisticsKeepsTheWinAndLoadsTheLevelAgain)
{
    winLevel();
    g_levelCompleteImage->timer = -1.0f;
    app.step(0.04f);
    ASSERT_EQ(g_level->state, kLevelStatisticsShown);
    for (int i = 0; i < 8; ++i)
        app.step(0.04f);
    click(g_levelStatisticsWindow->replayButton);
    EXPECT_EQ(g_nextGameState, 8);
    EXPECT_EQ(g_profiles[0].levelResults[0], 5);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 8);
    EXPECT_EQ(g_level, nullptr);
    // Counted once, however the level then closed.
    EXPECT_EQ(g_profiles[0].counters[0], 10350u);
    EXPECT_FALSE(g_profiles[0].changed);
}

TEST_F(LevelEnd, OnlyHigherCoinsReplaceTheLevelsValue)
{
    winLevel();
    g_profiles[0].levelResults[0] = 5;
    g_level->statistics[0] = 3;
    g_level->state = kLevelStatisticsClosed;
    app.step(0.04f);
    EXPECT_EQ(g_profiles[0].levelResults[0], 5);
    EXPECT_EQ(g_profiles[0].counters[0], 10350u);
    // A better result on a level won before with fewer coins replaces them.
    GameApp::deleteLevel();
    g_level = new Level();
    g_profiles[0].levelResults[0] = 3;
    g_level->statistics[0] = 4;
    g_nextGameState = 9;
    g_level->state = kLevelStatisticsClosed;
    app.step(0.04f);
    EXPECT_EQ(g_profiles[0].levelResults[0], 4);
}

TEST_F(LevelEnd, TheLoadingBarFollowsTheStagesOfTheSecondLevelOneAFrame)
{
    std::ifstream file(VELMARA_TEST_DATA "/../../data/data/levels/lvl02.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    velmara::test::MemoryProvider provider;
    provider.addText("levels/lvl02.xml", std::string(std::istreambuf_iterator<char>(file), {}));
    velmara::filesystem::addProvider(&provider);
    ASSERT_TRUE(addProfile());
    g_profiles[0].lastLevel = 1;
    g_levelList.entries[1] = "levels/lvl02.xml";
    g_levelList.count = 2;
    stepUntilSwitched();
    app.step(0.04f);
    stepUntilSwitched();
    stepUntilFadedIn();
    startCurrentProfileLevel();
    ASSERT_EQ(g_nextGameState, 8);
    stepUntilSwitched();
    // Nothing loads before the screen has faded in.
    EXPECT_EQ(g_loadingScreen->progress(), 0.0f);
    EXPECT_EQ(g_level, nullptr);
    stepUntilFadedIn();
    std::vector<float> shown;
    for (int frame = 0; frame < 30 && g_gameState == 8; ++frame) {
        app.step(0.04f);
        if (g_gameState == 8 && (shown.empty() || shown.back() != g_loadingScreen->progress()))
            shown.push_back(g_loadingScreen->progress());
    }
    // The eleven stages fill nine tenths of the bar; the finished level
    // fills the rest and the level starts.
    const float stages[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    ASSERT_EQ(shown.size(), 12u);
    for (size_t i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(shown[i], stages[i] * 0.9f) << i;
    EXPECT_EQ(shown[11], 1.0f);
    stepUntilSwitched();
    EXPECT_EQ(g_gameState, 9);
    ASSERT_NE(g_level, nullptr);
    EXPECT_EQ(g_level->name, "lvl02");
    velmara::filesystem::removeProvider(&provider);
}

} // namespace
