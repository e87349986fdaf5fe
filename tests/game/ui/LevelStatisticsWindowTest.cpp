// The level statistics window: its figures for known levels (the tiers at
// their marks, the resource points, the grouped digits, the coins) and its
// continue and replay buttons pressed through the engine's mouse queue.
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/Video.h"
#include "game/app/FileList.h"
#include "game/app/GameApp.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;
namespace mouse = velmara::input::mouse;

namespace {

class StatisticsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_balance.time;
        g_balance.time.gold = 0.5f;
        g_balance.time.silver = 0.25f;
        test::useStrings("numbers_magnitude_separator;,\r\nbtn_replay;Replay\r\nbtn_continue;Continue\r\n");
        g_level = new Level();
        g_level->playTime = 300.0f;
        const uint32_t stock[5] = {100, 50, 20, 10, 5};
        for (int i = 0; i < 5; ++i)
            g_level->stock[i] = stock[i];
        mouse::resetState();
        window = new LevelStatisticsWindow();
    }
    void TearDown() override
    {
        window->release();
        GameApp::deleteLevel();
        deleteStrings();
        g_balance.time = saved;
        g_profiles.clear();
        g_levelList.count = 0;
        g_selectedLevel = nullptr;
        mouse::resetState();
    }
    void show()
    {
        window->fade(true, 0.0f);
        window->update(0.04f, velmara::ui::NO_CURSOR);
    }
    // A left click (press and release queued) over the button, then one
    // update of the window with the cursor on it.
    void click(const velmara::ui::Button* button)
    {
        const Point at = window->getAlignedPosition();
        const Point cursor{at.x + button->position.x + button->size.width / 2,
                           at.y + button->position.y + button->size.height / 2};
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
        window->update(0.04f, cursor);
    }
    bool coinShown(int i) const { return window->coinImages[i]->isVisible(); }

    decltype(g_balance.time) saved{};
    LevelStatisticsWindow* window = nullptr;
};

TEST_F(StatisticsWindow, ExactlyTheGoldShareLeftIsTheTopTierWithThreeCoins)
{
    g_level->timeLeft = 150.0f;
    show();
    EXPECT_EQ(test::labelText(window->timeText->label), "10,000");
    // (10 + 50) x 3 + (20 + 100) x 2 + 5
    EXPECT_EQ(test::labelText(window->resourceText->label), "425");
    EXPECT_EQ(test::labelText(window->totalText->label), "10,425");
    EXPECT_TRUE(coinShown(0));
    EXPECT_TRUE(coinShown(1));
    EXPECT_TRUE(coinShown(2));
    EXPECT_EQ(window->findChild("stat_time"), window->timeText);
    EXPECT_EQ(window->findChild("coin3"), window->coinImages[2]);
}

TEST_F(StatisticsWindow, TheTiersBelowGoldAndTheirCoins)
{
    struct Case {
        float timeLeft;
        uint32_t points;
        uint32_t coins;
    };
    const Case cases[] = {{149.9f, 5000, 2}, {75.0f, 5000, 2}, {74.9f, 2500, 1}, {0.1f, 2500, 1}, {0.0f, 0, 0}};
    for (const Case& c : cases) {
        g_level->timeLeft = c.timeLeft;
        const LevelTallies tallies = LevelStatisticsWindow::computeTallies(g_level);
        EXPECT_EQ(tallies.timePoints, c.points) << c.timeLeft;
        EXPECT_EQ(tallies.coins, c.coins) << c.timeLeft;
        // The level records two coins more for the profile.
        EXPECT_EQ(tallies.resourcePoints, 425u);
        EXPECT_EQ(tallies.total, c.points + 425u);
    }
}

TEST_F(StatisticsWindow, NoTimeLeftGivesNoCoinButTheStockStillCounts)
{
    g_level->timeLeft = 0.0f;
    show();
    EXPECT_EQ(test::labelText(window->timeText->label), "0");
    EXPECT_EQ(test::labelText(window->resourceText->label), "425");
    EXPECT_EQ(test::labelText(window->totalText->label), "425");
    EXPECT_FALSE(coinShown(0));
    // The coins follow the figures while the window stays up.
    g_level->timeLeft = 80.0f;
    window->update(0.04f, velmara::ui::NO_CURSOR);
    EXPECT_TRUE(coinShown(0));
    EXPECT_TRUE(coinShown(1));
    EXPECT_FALSE(coinShown(2));
}

TEST_F(StatisticsWindow, WithoutALevelOrAPlayTime)
{
    EXPECT_EQ(LevelStatisticsWindow::computeTallies(nullptr).total, 0u);
    EXPECT_EQ(LevelStatisticsWindow::computeTallies(nullptr).coins, 0u);
    // A level without a time limit earns the top tier, as the level itself
    // rewards it, and never divides by its zero play time.
    g_level->playTime = 0.0f;
    g_level->timeLeft = 0.0f;
    const LevelTallies tallies = LevelStatisticsWindow::computeTallies(g_level);
    EXPECT_EQ(tallies.timePoints, 10000u);
    EXPECT_EQ(tallies.coins, 3u);
    // A stock too large for the figures stops at the largest one.
    for (uint32_t& amount : g_level->stock)
        amount = 0xFFFFFFFFu;
    EXPECT_EQ(LevelStatisticsWindow::computeTallies(g_level).resourcePoints, 0xFFFFFFFFu);
}

TEST_F(StatisticsWindow, TheBackdropDarkensByHalfAtMostAndAHiddenWindowDrawsNothing)
{
    EXPECT_EQ(LevelStatisticsWindow::backdropAlpha(1.0f), 127);
    EXPECT_EQ(LevelStatisticsWindow::backdropAlpha(0.5f), 63);
    EXPECT_EQ(LevelStatisticsWindow::backdropAlpha(-0.5f), 0);
    test::ScreenRecorder render;
    window->draw();
    EXPECT_TRUE(render.screenQuads.empty());
    show();
    window->draw();
    ASSERT_EQ(render.screenQuads.size(), 1u);
    EXPECT_EQ(render.screenQuads[0], 127u << 24);
}

TEST_F(StatisticsWindow, ContinueClosesTheWindowOncePerClick)
{
    g_level->timeLeft = 100.0f;
    g_nextGameState = g_gameState;
    show();
    ASSERT_EQ(window->findChild("btn_continue"), window->continueButton);
    ASSERT_GT(window->continueButton->size.width, 0);
    click(window->continueButton);
    EXPECT_EQ(window->fadeSpeed, -4.0f);
    EXPECT_FALSE(mouse::hasButtonEvent(0x00));
    EXPECT_FALSE(mouse::hasButtonEvent(0x10));
    window->update(0.25f, velmara::ui::NO_CURSOR);
    EXPECT_FALSE(Widget::isShownWithParents(window));
    EXPECT_EQ(g_nextGameState, g_gameState);
}

// The game updates its windows while the back buffer is bound and draws
// them into its own target, of another size on nearly every screen: the
// buttons must take the clicks where the player sees them, in the middle of
// the game's target.
TEST_F(StatisticsWindow, TheButtonsTakeTheClickWhereTheGamesTargetShowsThemWhateverTheBackBuffer)
{
    const int32_t savedTarget[2] = {g_renderTargetWidth, g_renderTargetHeight};
    const int32_t savedBackBuffer[2] = {velmara::video::g_backBufferSize[0], velmara::video::g_backBufferSize[1]};
    g_renderTargetWidth = 1024;
    g_renderTargetHeight = 768;
    velmara::video::g_backBufferSize[0] = 1280;
    velmara::video::g_backBufferSize[1] = 1024;
    g_level->timeLeft = 100.0f;
    g_nextGameState = g_gameState;
    show();
    const velmara::ui::Button* button = window->continueButton;
    const Point cursor{(1024 - window->size.width) / 2 + button->position.x + button->size.width / 2,
                       (768 - window->size.height) / 2 + button->position.y + button->size.height / 2};
    // Not where the back buffer would centre it: that point misses.
    const Point elsewhere{(1280 - window->size.width) / 2 + button->position.x + button->size.width / 2,
                          (1024 - window->size.height) / 2 + button->position.y + button->size.height / 2};
    ASSERT_GT(elsewhere.y - cursor.y, button->size.height);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    window->update(0.04f, elsewhere);
    EXPECT_GT(window->fadeSpeed, -4.0f);
    mouse::resetState();
    mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
    window->update(0.04f, cursor);
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    window->update(0.04f, cursor);
    EXPECT_EQ(window->fadeSpeed, -4.0f);
    g_renderTargetWidth = savedTarget[0];
    g_renderTargetHeight = savedTarget[1];
    velmara::video::g_backBufferSize[0] = savedBackBuffer[0];
    velmara::video::g_backBufferSize[1] = savedBackBuffer[1];
}

TEST_F(StatisticsWindow, AReleaseOutsideTheButtonsOrWithTheWindowHiddenDoesNothing)
{
    mouse::addButtonEvent(mouse::BUTTON_LEFT, 0);
    window->update(0.04f, window->getAlignedPosition());
    EXPECT_TRUE(mouse::hasButtonEvent(0x00));
    show();
    window->update(0.04f, window->getAlignedPosition());  // the window's corner, on no button
    EXPECT_TRUE(mouse::hasButtonEvent(0x00));
    EXPECT_EQ(window->fadeSpeed, 0.0f);
    EXPECT_EQ(window->alpha, 1.0f);
}

TEST_F(StatisticsWindow, ReplayHandsTheWinToTheProfileFirstThenLoadsTheLevelAgain)
{
    ASSERT_TRUE(addProfile());
    g_currentProfileIndex = 0;
    g_levelList.entries[0] = "levels/lvl01.xml";
    g_levelList.entries[1] = "levels/lvl02.xml";
    g_levelList.count = 2;
    g_profiles[0].lastLevel = 1;
    g_profiles[0].changed = false;
    g_level->statistics[0] = 4;
    g_level->statistics[1] = 5425;
    const int32_t state = g_gameState;
    g_nextGameState = state;
    show();
    click(window->replayButton);
    EXPECT_EQ(g_nextGameState, 8);
    EXPECT_EQ(g_selectedLevel, &g_levelList.entries[1]);
    EXPECT_EQ(g_profiles[0].levelResults[1], 4);
    EXPECT_EQ(g_profiles[0].counters[0], 5425u);
    EXPECT_TRUE(g_profiles[0].changed);
    EXPECT_EQ(window->fadeSpeed, -4.0f);
    // The level's close hands nothing over a second time.
    GameApp::storeLevelStatistics();
    EXPECT_EQ(g_profiles[0].counters[0], 5425u);
    g_nextGameState = state;
}

} // namespace
