// The loading screen: its title line, the clamped progress and the bar
// that shows it, without its pictures as with them missing.
#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/ui/Text.h"
#include "game/ui/LoadingScreen.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ruvo;

namespace {

TEST(LoadingScreenWindow, CentredOverTheCanvasWithThePanelNearTheBottom)
{
    // Only the caption's key is loaded. The strings are freed again at the end of this test.
    test::useStrings("loading;Loading...\r\n");
    auto* screen = new LoadingScreen();
    EXPECT_EQ(screen->alignment, 15u);
    // The pictures are missing here: the canvas size stands in.
    EXPECT_EQ(screen->size.width, 1366);
    EXPECT_EQ(screen->size.height, 768);
    EXPECT_EQ(screen->bar->parent(), screen->panel);
    EXPECT_EQ(screen->title->parent(), screen->panel);
    EXPECT_EQ(screen->bar->position.x, 55);
    EXPECT_EQ(screen->bar->position.y, 47);
    EXPECT_EQ(screen->title->position.x, 131);
    EXPECT_EQ(screen->title->position.y, 17);
    EXPECT_EQ(screen->title->size.width, 732);
    EXPECT_EQ(screen->title->colors[0], 0xFF866742u);
    // The panel's centre is at x = 683, half of the 1366 canvas width. Its bottom edge stays
    // within the 768 height.
    EXPECT_EQ(screen->panel->position.x + screen->panel->size.width / 2, 683);
    EXPECT_LE(screen->panel->position.y + screen->panel->size.height, 768);
    EXPECT_EQ(test::labelText(screen->caption->label), "Loading...");
    EXPECT_EQ(screen->caption->colors[0], 0xFFE2D3A3u);
    screen->release();
    deleteStrings();
}

TEST(LoadingScreenWindow, TheTitleLineIsSetAndLaidOutAtOnce)
{
    auto* screen = new LoadingScreen();
    // No strings are loaded here, since the title line comes from the given text and not from a
    // key.
    screen->setText(velmara::String("Level 2: The Second Island"));
    EXPECT_EQ(screen->text(), "Level 2: The Second Island");
    EXPECT_EQ(test::labelText(screen->title->label), "Level 2: The Second Island");
    // The label is not dirty after setText, so the layout was done at once and nothing is left
    // pending.
    EXPECT_FALSE(screen->title->label.isDirty());
    screen->release();
}

TEST(LoadingScreenWindow, ProgressOutsideZeroToOneIsClampedOntoTheBar)
{
    auto* screen = new LoadingScreen();
    // Progress starts at 0, and the bar's value follows the stored progress.
    EXPECT_EQ(screen->progress(), 0.0f);
    screen->setProgress(0.45f);
    EXPECT_EQ(screen->progress(), 0.45f);
    EXPECT_EQ(screen->bar->value, 0.45f);
    // Values are stored clamped to the range 0 to 1: 1.5 gives 1 and -1 gives 0.
    screen->setProgress(1.5f);
    EXPECT_EQ(screen->progress(), 1.0f);
    screen->setProgress(-1.0f);
    EXPECT_EQ(screen->progress(), 0.0f);
    // NaN also ends at 0, so the stored value stays within the range.
    screen->setProgress(std::nanf(""));
    EXPECT_EQ(screen->progress(), 0.0f);
    screen->release();
}

} // namespace
