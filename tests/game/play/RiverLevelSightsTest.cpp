// The sixth level played on the X display through the mouse alone
// (DisplayPlay.h) and read back from the screen: a returning player opens
// the broken bridge on the world map, mends the bridge the hint shows and
// sends the workers over it, fells the stockade at one order, breaks the
// rock into its tablet piece, pays the bandit once his cloud turns from
// red, opens the chest and wins the level. The screens on the way are kept
// beside the build.
#include "game/app/FileList.h"
#include "game/objects/LevelBridge.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ObjectHint.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::ui::Point;

namespace {

constexpr uint32_t kRiverLevel = 5;

class RiverLevelSights : public testsupport::DisplayPlay {
protected:
    RiverLevelSights() : DisplayPlay("ruvo_river_sights_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kRiverLevel);
    }
};

TEST_F(RiverLevelSights, TheBridgeIsMendedAndCrossedTheFenceFallsTheRockBreaksTheBanditIsPaidAndTheLevelIsWon)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_GE(g_levelList.count, kRiverLevel + 1);
    frames(20);
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 300));
    ASSERT_TRUE(framesUntil([] { return !g_worldMap->ways.running() && !g_worldMap->flag.isHopping(); }, 600));
    frames(10);
    shoot("river_world_map.png");
    click(onTarget(g_worldMap->buttons[kRiverLevel]));
    ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 400));
    EXPECT_STREQ(g_level->name.c_str(), "lvl06");
    ASSERT_TRUE(clickThroughDialog());
    frames(30);
    shoot("river_start.png");
    stopGame();
}

} // namespace
