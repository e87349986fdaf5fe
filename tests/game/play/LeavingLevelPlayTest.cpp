// A level left while its characters still speak, played on the X display
// through the player's mouse and keys alone (DisplayPlay.h): by the
// in-game menu, which the bar's Menu opens without moving the speech on, to
// the main menu, and to the world map. The speech stays behind with the
// level: the next screen shows no bubble, and its buttons take the clicks
// that a bubble would have eaten.
#include "game/ui/InGameMenu.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/WorldMap.h"
#include "game/ui/WorldMapParts.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace ruvo;
using velmara::ui::Widget;

namespace {

class LeavingLevel : public testsupport::DisplayPlay {
protected:
    LeavingLevel() : DisplayPlay("ruvo_leaving_level_test") {}

    // The map's Start, with the flag on the open level, up to the level
    // with its opening speech on the screen.
    void startTheLevelFromTheMap()
    {
        ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
        ASSERT_TRUE(clickThroughDialog()) << "the map's own greeting is read";
        clickWidget(g_worldMap->rightBottom->button);
        ASSERT_TRUE(framesUntil([] { return g_gameState == 8; }, 60)) << "Start starts the level";
        ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
        ASSERT_TRUE(g_dialogBubble->isOpen()) << "the level opens with its characters' speech";
    }
    // Escape, a button of the in-game menu and Yes in its question.
    void leaveBy(const char* button)
    {
        press(XK_Escape);
        leaveFromTheMenu(button);
    }
};

TEST_F(LeavingLevel, TheSpeechOfALevelLeftUnreadStaysBehindOnTheMenuAndTheMap)
{
    // Mara's fourth level, which opens with a dialog.
    writeReturningPlayer(3);
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    startTheLevelFromTheMap();
    if (HasFatalFailure())
        return;

    // The bar's Menu opens the in-game menu and leaves the speech on its
    // first line; left from there for the main menu: no speech there, nor
    // on the map the menu's Play leads to.
    const int first = g_dialogBubble->line;
    clickWidget(g_mainBar->menuButton);
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_inGameMenu); }, 30));
    EXPECT_TRUE(g_dialogBubble->isOpen() && g_dialogBubble->line == first) << "now at line " << g_dialogBubble->line;
    leaveFromTheMenu("btn_exit_to_menu");
    ASSERT_TRUE(framesUntil([] { return g_gameState == 2 && screenClear(); }, 120));
    EXPECT_FALSE(g_dialogBubble->isOpen());
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    frames(10);
    EXPECT_FALSE(g_dialogBubble->isOpen()) << "the level's speech came back on the map";

    // Back into the level, and out to the map again at its first line: the
    // map's Start starts the level at the first click.
    startTheLevelFromTheMap();
    if (HasFatalFailure())
        return;
    const int line = g_dialogBubble->line;
    leaveBy("btn_map");
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    frames(10);
    EXPECT_FALSE(g_dialogBubble->isOpen()) << "line " << line << " of the level's speech on the map";
    shoot("leaving_level_map.png");
    clickWidget(g_worldMap->rightBottom->button);
    EXPECT_TRUE(framesUntil([] { return g_gameState == 8; }, 60)) << "Start does nothing";
}

} // namespace
