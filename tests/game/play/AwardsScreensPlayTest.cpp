// The awards of a player who has won the first level with three coins,
// played on the X display through the player's mouse and keys alone
// (DisplayPlay.h): the main menu's Awards opens the achievements, Escape
// goes back; the achievements' statues button opens the ceremonial area,
// where the first statue rises and names itself under the pointer, and
// back leads through the achievements to the menu; the world map's
// achievements button opens them again, the wheel scrolls the list, and
// back returns to the map. The screens are kept beside the build.
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "game/app/Profile.h"
#include "game/app/Profiles.h"
#include "game/app/ScreenState.h"
#include "game/ui/AchievementsScreen.h"
#include "game/ui/CeremonialAreaScreen.h"
#include "game/ui/MainMenu.h"
#include "game/ui/Tooltip.h"
#include "game/ui/WorldMap.h"
#include "game/ui/WorldMapParts.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace ruvo;
using velmara::ui::Point;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

// The colours of the pictures as drawn: an earned entry's parchment, an
// open one's grey, the first statue's sandstone and its shaded side.
constexpr uint32_t kParchment = 0xF1E2B8;
constexpr uint32_t kOpenGrey = 0xC9C6BF;
constexpr uint32_t kSandstone = 0xC8A070;
constexpr uint32_t kSandstoneShade = 0xA8865E;

class AwardsScreens : public testsupport::DisplayPlay {
protected:
    AwardsScreens() : DisplayPlay("ruvo_awards_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeWinner();
    }

    // A player who won the first level with three coins and two score
    // tiers, and has not been to the valley yet.
    void writeWinner()
    {
        Profile profile{};
        profile.reset();
        profile.setName("Hina");
        profile.levelResults[0] = 5;
        profile.levelResults[1] = 1;
        profile.lastLevel = 0;
        profile.counters[0] = 70000;
        profile.achievements[0] = true;
        profile.achievements[1] = true;
        writePlayer(profile, "game_cursor\t= true\r\nmus_volume\t= 0.000000\r\nsnd_volume\t= 0.000000\r\n");
    }

    // The shot's pixel that shows a target pixel.
    static uint32_t pixelAt(const Pixels& shot, Point target)
    {
        const Point at = windowPixelOf(target);
        return shot.at(unsigned(std::clamp(at.x, 0, int32_t(shot.width) - 1)),
                       unsigned(std::clamp(at.y, 0, int32_t(shot.height) - 1)) ) & 0xFFFFFF;
    }
    // The pixels of a target rectangle near one of the colours.
    static int countNear(const Pixels& shot, Point from, Point to, std::initializer_list<uint32_t> colours)
    {
        int count = 0;
        for (int32_t y = from.y; y < to.y; y += 2) {
            for (int32_t x = from.x; x < to.x; x += 2) {
                const uint32_t c = pixelAt(shot, Point{x, y});
                for (uint32_t colour : colours)
                    count += near(c, colour, 20) ? 1 : 0;
            }
        }
        return count;
    }
    // A point on the body of an entry, under its picture, as drawn.
    static Point onEntryBody(const AchievementEntry& entry) { return Point{entry.x + 60, entry.y + 128}; }

    // The lowest stage of the first statue on the target: the band above
    // its pedestal, where the first of its sixteen stages rises.
    static void firstStageArea(Point* from, Point* to)
    {
        const velmara::video::Sprite& statue = g_ceremonialArea->groups[0]->shown;
        const velmara::video::AtlasFrame* frame = statue.currentFrame();
        ASSERT_NE(frame, nullptr);
        const Point offset = CeremonialAreaScreen::canvasOffset();
        const int32_t left = statue.x + frame->offsetX - offset.x;
        const int32_t bottom = statue.y + frame->offsetY + frame->height - offset.y;
        *from = Point{left + 36, bottom - 62};
        *to = Point{left + 124, bottom - 42};
    }

    bool screenIs(int32_t state) { return framesUntil([state] { return g_gameState == state && screenClear(); }, 200); }
};

TEST_F(AwardsScreens, TheMenusAndTheMapsAwardsOpenTheAchievementsAndTheValleyShowsTheNewStatue)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_EQ(g_profiles.size(), 1u);
    frames(10);

    // Awards in the main menu: the achievements, the two earned tiers in
    // parchment, the next in grey.
    clickWidget(g_mainMenu->rightPart->buttons[2]);
    ASSERT_TRUE(screenIs(4)) << "screen " << g_gameState;
    frames(5);
    const Pixels list = screen();
    shoot("awards_achievements.png");
    ASSERT_NE(g_achievementsScreen, nullptr);
    EXPECT_TRUE(g_achievementsScreen->entries[2]->earned);
    EXPECT_FALSE(g_achievementsScreen->entries[3]->earned);
    EXPECT_TRUE(near(pixelAt(list, onEntryBody(*g_achievementsScreen->entries[2])), kParchment, 16));
    EXPECT_TRUE(near(pixelAt(list, onEntryBody(*g_achievementsScreen->entries[3])), kOpenGrey, 16));
    // Escape: back to the menu.
    press(XK_Escape);
    ASSERT_TRUE(screenIs(2));

    // Awards again, and its statues button: the valley, where the statue
    // of the first level won with three coins rises.
    clickWidget(g_mainMenu->rightPart->buttons[2]);
    ASSERT_TRUE(screenIs(4));
    clickWidget(g_achievementsScreen->leftPart->ceremonialButton);
    ASSERT_TRUE(screenIs(5)) << "screen " << g_gameState;
    ASSERT_NE(g_ceremonialArea, nullptr);
    Point from{}, to{};
    firstStageArea(&from, &to);
    const int before = countNear(screen(), from, to, {kSandstone, kSandstoneShade});
    EXPECT_NE(g_ceremonialArea->constructionSound, nullptr) << "the builders are heard";
    // The valley's greeting on the first visit, read to its end.
    EXPECT_TRUE(g_dialogBubble->isOpen());
    shoot("awards_ceremonial_greeting.png");
    ASSERT_TRUE(clickThroughDialog());
    ASSERT_TRUE(framesUntil([] { return !statuesCompleted(); }, 150)) << "the statue has risen";
    frames(50);  // the dust settles
    EXPECT_EQ(g_profiles[0].statueStages[0], 1);
    EXPECT_EQ(g_ceremonialArea->constructionSound, nullptr) << "quiet once it stands";
    const Pixels risen = screen();
    const int after = countNear(risen, from, to, {kSandstone, kSandstoneShade});
    EXPECT_GT(after, before + 60) << "the first stage stands in stone: " << before << " -> " << after;
    // The statue names itself and its progress under the pointer.
    const velmara::video::Sprite& statue = g_ceremonialArea->groups[0]->shown;
    pointAt(Point{statue.x - CeremonialAreaScreen::canvasOffset().x, from.y - 100});
    frames(5);
    EXPECT_TRUE(g_tooltip->isShown());
    EXPECT_EQ(g_ceremonialArea->hovered, 0);
    shoot("awards_ceremonial_area.png");
    // Back: the achievements it was opened from, then the menu.
    clickWidget(g_ceremonialArea->leftPart->backButton);
    ASSERT_TRUE(screenIs(4));
    clickWidget(g_achievementsScreen->leftPart->backButton);
    ASSERT_TRUE(screenIs(2));

    // Play: the world map; its achievements button opens them.
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(screenIs(3)) << "screen " << g_gameState;
    if (g_dialogBubble->isOpen()) {
        ASSERT_TRUE(clickThroughDialog());
    }
    frames(10);
    clickWidget(g_worldMap->rightTop->button);
    ASSERT_TRUE(screenIs(4));
    EXPECT_EQ(g_achievementsScreen->mode, 1);
    // The wheel over the list scrolls it down, a little a notch.
    const AchievementEntry& first = *g_achievementsScreen->entries[0];
    const int32_t top = first.y;
    const Pixels unscrolled = screen();
    pointAt(Point{first.x + 200, first.y + 200});
    for (int notch = 0; notch < 8; ++notch) {
        hands.button(5, true);
        hands.button(5, false);
        frames(2);
    }
    frames(60);
    EXPECT_GT(g_achievementsScreen->scrollTarget, 0.05f);
    EXPECT_EQ(g_achievementsScreen->scrollShown, g_achievementsScreen->scrollTarget) << "eased in";
    EXPECT_LT(first.y, top - 100) << "the list went up";
    EXPECT_FLOAT_EQ(g_achievementsScreen->rightPart->scrollbar->value, g_achievementsScreen->scrollTarget);
    const Pixels scrolled = screen();
    shoot("awards_achievements_scrolled.png");
    int moved = 0;
    for (int32_t y = 120; y < 700; y += 8)
        moved += near(pixelAt(unscrolled, Point{first.x + 60, y}), pixelAt(scrolled, Point{first.x + 60, y}), 12) ? 0 : 1;
    EXPECT_GT(moved, 10) << "the drawn list moved";
    // Back: the statue is shown, so the map.
    clickWidget(g_achievementsScreen->leftPart->backButton);
    ASSERT_TRUE(screenIs(3)) << "screen " << g_gameState;

    stopGame();
}

} // namespace
