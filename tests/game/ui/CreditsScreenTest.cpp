// The credits: pages on their eight-second cycle, the click that hurries a
// page, the way back to the first page, and the way back to the menu.
#include "game/ui/CreditsScreen.h"

#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <gtest/gtest.h>

namespace ruvo {
namespace {

namespace mouse = velmara::input::mouse;
using test::labelText;

// Three pages keyed as pageKey builds them: page 1 has two columns (two header and name pairs),
// while pages 2 and 3 have one column each. No credits04 key exists, so the third page is the
// last.
constexpr const char* kThreePages = "credits01_1_headers;Engine\r\n"
                                    "credits01_1_names;velmara\r\n"
                                    "credits01_2_headers;Game\r\n"
                                    "credits01_2_names;ruvo\r\n"
                                    "credits02_1_headers;Fonts\r\n"
                                    "credits02_1_names;DejaVu\r\n"
                                    "credits03_1_headers;Thanks\r\n"
                                    "credits03_1_names;for playing\r\n";

// SetUp clears the mouse and keyboard queues and sets g_nextGameState to 6, so a later change to 2
// can only have come from the screen. TearDown releases the screen and clears the same state
// again.
class Credits : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse::resetState();
        velmara::input::keyboard::resetState();
        g_nextGameState = 6;
    }
    void TearDown() override
    {
        velmara::releaseReference(screen);
        mouse::resetState();
        velmara::input::keyboard::resetState();
        deleteStrings();
        g_nextGameState = 0;
    }
    void build(const char* csv)
    {
        // The string table is loaded before the screen is built, so restart can read page 1's
        // labels and begin at alpha 0.
        test::useStrings(csv);
        screen = new CreditsScreen();
        screen->restart();
    }
    // Frames of dt until the page changes from the one shown; the time taken.
    float runPage(float dt = 0.04f)
    {
        // Takes the page as it stands, then steps until it differs. The loop is capped at 1000
        // frames, so at 0.04 s a page that never changes returns 40 seconds instead of hanging.
        const int32_t page = screen->page;
        float time = 0.0f;
        for (int i = 0; i < 1000 && screen->page == page; ++i) {
            screen->updateTexts(dt, velmara::ui::NO_CURSOR);
            time += dt;
        }
        return time;
    }
    // Only queues the press; the screen reads it on the next updateTexts call.
    static void click() { mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS); }

    CreditsScreen* screen = nullptr;
};

TEST_F(Credits, PagesFadeInStandAndFadeOutOnAnEightSecondCycleAndWrapToTheFirst)
{
    build(kThreePages);
    EXPECT_EQ(screen->page, 1);
    EXPECT_FALSE(screen->singleColumn);
    EXPECT_EQ(labelText(screen->headers[0]->label), "Engine");
    EXPECT_EQ(labelText(screen->names[1]->label), "ruvo");
    EXPECT_EQ(screen->textAlpha, 0);
    screen->updateTexts(0.5f, velmara::ui::NO_CURSOR);
    // The cycle is a 1 s fade-in, 6 s standing and a 1 s fade-out. Half a second in gives 255 ×
    // 0.5 = 127.5, which is truncated to 127.
    EXPECT_EQ(screen->textAlpha, 127);
    screen->updateTexts(0.5f, velmara::ui::NO_CURSOR);
    EXPECT_EQ(screen->textAlpha, 255);
    screen->updateTexts(6.25f, velmara::ui::NO_CURSOR);
    // After 7.25 s, 0.75 s of the fade-out is left: 255 × 0.75 = 191.25, shown as 191.
    EXPECT_EQ(screen->textAlpha, 191);
    screen->updateTexts(0.75f, velmara::ui::NO_CURSOR);
    EXPECT_EQ(screen->page, 2);
    // The timer counts down and is reloaded to a full 8 s for the new page.
    EXPECT_FLOAT_EQ(screen->pageTimer, 8.0f);

    // A page with one column stands in the middle, the second column empty.
    EXPECT_TRUE(screen->singleColumn);
    EXPECT_EQ(labelText(screen->names[0]->label), "DejaVu");
    EXPECT_EQ(labelText(screen->headers[1]->label), "");
    // The centre of a single column's header sits at 683, half of the 1366-wide design canvas.
    EXPECT_EQ(screen->headers[0]->position.x + screen->headers[0]->size.width / 2, 683);
    EXPECT_NEAR(runPage(), 8.0f, 0.05f);
    EXPECT_EQ(screen->page, 3);
    // Page 3 has no successor key, so the cycle returns to page 1.
    runPage();
    // No page 4: back to the first.
    EXPECT_EQ(screen->page, 1);
    EXPECT_EQ(labelText(screen->headers[0]->label), "Engine");
}

TEST_F(Credits, AClickHurriesThePageFromTheAlphaItHas)
{
    build(kThreePages);
    // Half a second into the fade-in: the page fades out over the next half.
    screen->updateTexts(0.5f, velmara::ui::NO_CURSOR);
    click();
    // A zero dt lets the screen handle the click without moving time forward. The press is removed
    // from the queue.
    screen->updateTexts(0.0f, velmara::ui::NO_CURSOR);
    EXPECT_FALSE(mouse::hasButtonEvent(mouse::EVENT_PRESS));
    // Half a second into the fade-in, the timer is set to 0.5, so the fade-out starts from the
    // same alpha, 127.
    EXPECT_FLOAT_EQ(screen->pageTimer, 0.5f);
    // A 0.05 s step takes ten frames. The tolerance allows one frame of overshoot.
    EXPECT_NEAR(runPage(0.05f), 0.5f, 0.051f);
    EXPECT_EQ(screen->page, 2);

    // While the page stands, a click leaves its last second.
    screen->updateTexts(4.0f, velmara::ui::NO_CURSOR);
    click();
    screen->updateTexts(0.0f, velmara::ui::NO_CURSOR);
    // Four seconds into the standing phase the timer reads 4. The click cuts it to 1.0, leaving
    // only the fade-out.
    EXPECT_FLOAT_EQ(screen->pageTimer, 1.0f);
    // Already fading out: a click changes nothing.
    screen->updateTexts(0.5f, velmara::ui::NO_CURSOR);
    click();
    screen->updateTexts(0.0f, velmara::ui::NO_CURSOR);
    // The timer is already inside the last second, so it keeps its 0.5.
    EXPECT_FLOAT_EQ(screen->pageTimer, 0.5f);
}

TEST_F(Credits, WithoutTheFirstPageTheFallbackShowsAndTheSecondPageLeadsBack)
{
    build("other_key;x\r\n");
    EXPECT_EQ(screen->page, 1);
    EXPECT_TRUE(screen->singleColumn);
    // With no credits01 keys, a single-column page reading "not found" is shown.
    EXPECT_EQ(labelText(screen->headers[0]->label), "not found");
    runPage();
    // Even after runPage's up to 1000 frames, the page still reads 1.
    EXPECT_EQ(screen->page, 1);
}

TEST_F(Credits, EscapeOrTheMenuButtonLeadsBackToTheMainMenu)
{
    build(kThreePages);
    // Queues a press of the Escape key, which the next update handles.
    velmara::input::keyboard::addKeyEvent(0x1B, true);
    screen->updateTexts(0.04f, velmara::ui::NO_CURSOR);
    EXPECT_EQ(g_nextGameState, 2);
    EXPECT_FALSE(velmara::input::keyboard::hasKeyEvent(0x801B));

    // Resets the state so that the panel's button path is checked on its own.
    g_nextGameState = 6;
    // Sends the panel a click event with its own button as the source.
    screen->panel->onEvent(velmara::ui::EVENT_CLICKED, screen->panel->button);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(Credits, TheDesignCanvasIsCentredOnTheTarget)
{
    // The offsets are (1366 − 1280) / 2 = 43 and (768 − 720) / 2 = 24. A 1367-wide target differs
    // by one pixel, which halves to 0.
    EXPECT_EQ(CreditsScreen::screenCentreOffset(1280, 720).x, 43);
    EXPECT_EQ(CreditsScreen::screenCentreOffset(1280, 720).y, 24);
    EXPECT_EQ(CreditsScreen::screenCentreOffset(1367, 768).x, 0);
    // The page number is padded to two digits, so 7 becomes 07.
    EXPECT_EQ(CreditsScreen::pageKey(7, 2, "names"), "credits07_2_names");
}

} // namespace
} // namespace ruvo
