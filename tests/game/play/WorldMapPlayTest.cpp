// The world map of a player who has won the game's last level, played on
// the X display through the player's mouse and keys alone (DisplayPlay.h):
// a profile named by typing, the map offering no level past the last one
// the game has, and a quick click on a drawn level button that starts it
// at once, its press and release reaching the game between two frames.
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "game/app/FileList.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/ui/MainMenu.h"
#include "game/ui/NewUser.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WorldMap.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <string>
#include <thread>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;

namespace {

std::string nameOf(const Profile& profile)
{
    char utf8[64];
    velmara::wideToUtf8(utf8, sizeof(utf8), profile.name);
    return utf8;
}

class WorldMapPlay : public testsupport::DisplayPlay {
protected:
    WorldMapPlay() : DisplayPlay("ruvo_world_map_test") {}

    // The first profile, named by typing over the account name.
    void nameTheFirstPlayer(const char* typed)
    {
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
        for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
            press(XK_BackSpace);
        type(typed);
        press(XK_Return);
        ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_mainMenu->newUser); }, 60));
        ASSERT_EQ(g_profiles.size(), 1u);
    }

};

TEST_F(WorldMapPlay, AfterTheLastLevelIsWonTheMapOffersNoLevelPastItAndOneQuickClickStartsALevel)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    // A name holds letters and digits only: the blank typed between the
    // two words is left out, the rest kept.
    nameTheFirstPlayer("Kai Tester");
    EXPECT_EQ(nameOf(g_profiles[0]), "KaiTester");

    // Every level of the game won, the last one played last.
    const uint32_t levels = g_levelList.count;
    ASSERT_GE(levels, 1u);
    ASSERT_LT(levels, WorldMap::kLevels);
    Profile& player = g_profiles[0];
    for (uint32_t k = 0; k < levels; ++k)
        player.raiseLevelResult(k, 3);
    player.setLastLevel(int32_t(levels - 1));

    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 200))
        << "screen " << g_gameState << ", next " << g_nextGameState;
    frames(40);
    shoot("world_map_all_won.png");
    EXPECT_FALSE(g_worldMap->ways.running());
    EXPECT_EQ(g_worldMap->flag.current, int32_t(levels - 1));
    EXPECT_FALSE(g_worldMap->flag.isHopping());
    EXPECT_EQ(player.levelResults[levels], 0) << "no level past the last is opened";
    for (uint32_t k = levels; k < WorldMap::kLevels; ++k)
        EXPECT_FALSE(g_worldMap->buttons[k].isOpen()) << "level " << k + 1;

    // The button past the last level, where it stands (on the reached
    // road, or on the next island's, hidden), offers nothing to play.
    const WorldMapLevelButton& past = g_worldMap->buttons[levels];
    const Point onPast = onlyOn(past);
    pointAt(onPast);
    frames(10);
    EXPECT_FALSE(g_tooltip->isShown());
    tap(onPast);
    frames(10);
    EXPECT_EQ(g_nextGameState, 3);

    // The last level's button under the flag offers a replay; one quick
    // click on it starts the level. The click before is long past, so the
    // display makes no double click of the two.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const WorldMapLevelButton& last = g_worldMap->buttons[levels - 1];
    const Point onLast = onlyOn(last);
    pointAt(onLast);
    frames(10);
    EXPECT_TRUE(g_tooltip->isShown()) << "the pointer stands on the drawn button";
    tap(onLast);
    EXPECT_EQ(g_nextGameState, 8) << "the first click starts the level";
    ASSERT_TRUE(framesUntil([] { return g_gameState == 8; }, 60));
    ASSERT_NE(g_selectedLevel, nullptr);
    EXPECT_EQ(*g_selectedLevel, g_levelList.entries[levels - 1]);
    stopGame();
}

} // namespace
