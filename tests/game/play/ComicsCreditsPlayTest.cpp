// The intro comics and the credits, played on the X display through the
// player's mouse and keys alone (DisplayPlay.h): a new player's Play shows
// the intro, whose pictures a click each leads through to the world map;
// the main menu's Credits shows the credits' pages, a click hurries a page,
// and Escape or the menu button leads back to the menu. The screens are kept
// beside the build as pictures.
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/ScreenState.h"
#include "game/ui/Comics.h"
#include "game/ui/CreditsScreen.h"
#include "game/ui/MainMenu.h"
#include "game/ui/NewUser.h"
#include "tests/game/play/DisplayPlay.h"
#include "tests/support/NearColour.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

using namespace ruvo;
using velmara::ui::Point;
using velmara::ui::Widget;
using Pixels = platform::d3dgl::testing::Pixels;

namespace {

// The dark wood that frames every comic picture.
constexpr uint32_t kFrameWood = 0x2b1d12;

class ComicsCreditsPlay : public testsupport::DisplayPlay {
protected:
    ComicsCreditsPlay() : DisplayPlay("ruvo_comics_credits_test") {}

    // Past the logos, and the first player named as a player names one.
    void toTheMenuWithANewPlayer()
    {
        ASSERT_TRUE(startGame());
        frame();
        skipTheLogos();
        ASSERT_NE(g_mainMenu, nullptr);
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
        for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
            press(XK_BackSpace);
        type("Tala");
        press(XK_Return);
        ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_mainMenu->newUser); }, 60));
        frames(20);
    }

    // Window pixels of the target rectangle whose three channels are all
    // at least floor: the white and pale letters of a text.
    static int lightPixels(const Pixels& shot, Point from, Point to, int floor = 200)
    {
        const Point a = windowPixelOf(from), b = windowPixelOf(to);
        int count = 0;
        for (int32_t y = std::max(a.y, 0); y < std::min(b.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(a.x, 0); x < std::min(b.x, int32_t(shot.width)); ++x) {
                const uint32_t c = shot.at(unsigned(x), unsigned(y));
                if (int((c >> 16) & 0xFF) >= floor && int((c >> 8) & 0xFF) >= floor && int(c & 0xFF) >= floor)
                    ++count;
            }
        }
        return count;
    }
    // Window pixels of the target rectangle that are not near the colour.
    static int pixelsOtherThan(const Pixels& shot, Point from, Point to, uint32_t rgb, int tolerance)
    {
        const Point a = windowPixelOf(from), b = windowPixelOf(to);
        int count = 0;
        for (int32_t y = std::max(a.y, 0); y < std::min(b.y, int32_t(shot.height)); ++y) {
            for (int32_t x = std::max(a.x, 0); x < std::min(b.x, int32_t(shot.width)); ++x)
                count += !velmara::test::near(shot.at(unsigned(x), unsigned(y)), rgb, tolerance);
        }
        return count;
    }
    // The target point of the middle of the picture as drawn: the picture
    // fills the screen above the subtitle's band.
    static Point onThePicture() { return Point{g_renderTargetWidth / 2, g_renderTargetHeight / 3}; }
};

TEST_F(ComicsCreditsPlay, ANewPlayersPlayShowsTheIntroWhoseClicksLeadToTheMap)
{
    toTheMenuWithANewPlayer();
    clickWidget(g_mainMenu->rightPart->buttons[0]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 7 && g_comics != nullptr && screenClear(); }, 200))
        << "screen " << g_gameState << ", next " << g_nextGameState;
    ASSERT_EQ(g_comics->frames.size(), 3u);
    EXPECT_STREQ(g_comics->name.c_str(), "intro");

    const int32_t bandTop = 620 - g_comics->cameraOffset().y;
    for (uint32_t page = 0; page < 3; ++page) {
        ASSERT_TRUE(framesUntil([] { return !g_comics->leaving && g_comics->fade >= 1.0f; }, 90));
        ASSERT_EQ(g_comics->current, page);
        frames(2);
        const Pixels shot = screen();
        const std::string name = "comics_intro_" + std::to_string(page + 1) + ".png";
        shoot(name.c_str());
        // The picture is drawn: it is not the black of a missing one.
        EXPECT_GT(lightPixels(shot, Point{0, 0}, Point{g_renderTargetWidth, bandTop}, 120), 5000) << name;
        // The subtitle's white letters stand in the band under the picture,
        // its lines inside the band.
        EXPECT_GT(lightPixels(shot, Point{0, bandTop}, Point{g_renderTargetWidth, bandTop + 143}), 400) << name;
        EXPECT_LE(g_comics->subtitle.maxY() - g_comics->subtitle.minY(), 141) << name;
        EXPECT_LE(g_comics->subtitle.maxX() - g_comics->subtitle.minX(), g_renderTargetWidth - 10) << name;
        // The picture stands inside its dark frame: the frame's top, the
        // side the view reaches, and the rows under the band show only its
        // wood, never the scene.
        const int32_t pictureLeft = -g_comics->cameraOffset().x;
        const int32_t pictureRight = pictureLeft + Comics::kPictureWidth;
        EXPECT_EQ(pixelsOtherThan(shot, Point{0, 1}, Point{g_renderTargetWidth, 7}, kFrameWood, 16), 0) << name;
        EXPECT_EQ(pixelsOtherThan(shot, Point{0, bandTop + 144}, Point{g_renderTargetWidth, bandTop + 147},
                                  kFrameWood, 16), 0) << name;
        if (pictureLeft >= 0) {
            EXPECT_EQ(pixelsOtherThan(shot, Point{pictureLeft + 1, 0}, Point{pictureLeft + 7, bandTop}, kFrameWood, 16),
                      0) << name;
        }
        if (pictureRight <= g_renderTargetWidth) {
            EXPECT_EQ(pixelsOtherThan(shot, Point{pictureRight - 7, 0}, Point{pictureRight - 1, bandTop}, kFrameWood,
                                      16), 0) << name;
        }
        click(onThePicture());
    }
    ASSERT_TRUE(framesUntil([] { return g_gameState == 3 && screenClear(); }, 200))
        << "after the last picture, the world map";
    EXPECT_EQ(g_comics, nullptr);
    shoot("comics_to_map.png");
}

TEST_F(ComicsCreditsPlay, TheMenusCreditsShowTheirPagesAndEscapeOrTheMenuButtonLeadBack)
{
    toTheMenuWithANewPlayer();
    clickWidget(g_mainMenu->rightPart->buttons[3]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 6 && screenClear(); }, 200));
    ASSERT_NE(g_creditsScreen, nullptr);
    EXPECT_EQ(g_creditsScreen->page, 1);
    ASSERT_TRUE(framesUntil([] { return g_creditsScreen->textAlpha == 255; }, 60));
    const Point origin = CreditsScreen::screenCentreOffset(g_renderTargetWidth, g_renderTargetHeight);
    const Point boardFrom{140 - origin.x, 140 - origin.y}, boardTo{1226 - origin.x, 590 - origin.y};
    const Pixels firstPage = screen();
    shoot("credits_page_1.png");
    EXPECT_GT(lightPixels(firstPage, boardFrom, boardTo), 1500) << "the page's names on the board";
    // Every column's lines stand in their boxes.
    for (const velmara::ui::Text* text : {g_creditsScreen->headers[0], g_creditsScreen->names[0],
                                          g_creditsScreen->headers[1], g_creditsScreen->names[1]}) {
        if (text->label.maxX() < text->label.minX())
            continue;  // the second column of a page of one
        EXPECT_LE(text->label.maxX() - text->label.minX(), text->size.width);
        EXPECT_LE(text->label.maxY() - text->label.minY(), text->size.height);
    }

    // A click on the page hurries it: the next comes within two seconds.
    click(Point{(boardFrom.x + boardTo.x) / 2, (boardFrom.y + boardTo.y) / 2});
    ASSERT_TRUE(framesUntil([] { return g_creditsScreen->page == 2; }, 60));
    ASSERT_TRUE(framesUntil([] { return g_creditsScreen->textAlpha == 255; }, 60));
    shoot("credits_page_2.png");
    EXPECT_GT(lightPixels(screen(), boardFrom, boardTo), 1500);

    press(XK_Escape);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 2 && screenClear(); }, 200)) << "Escape leads back";

    clickWidget(g_mainMenu->rightPart->buttons[3]);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 6 && screenClear(); }, 200));
    EXPECT_EQ(g_creditsScreen->page, 1) << "the credits start over";
    frames(10);
    clickWidget(g_creditsScreen->panel->button);
    ASSERT_TRUE(framesUntil([] { return g_gameState == 2 && screenClear(); }, 200)) << "the menu button leads back";
}

} // namespace
