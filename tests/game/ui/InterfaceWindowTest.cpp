// The fades of the game's windows, the colour blend of the splash logos,
// the achievement notices' slots and gap, the completion picture's hurry
// and the dialog bubble's close event.
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/InterfaceWindow.h"
#include "game/ui/LevelCompleteImage.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

TEST(InterfaceWindowFade, AlphaStopsAtEitherEndAndTheSpeedWithIt)
{
    InterfaceWindow window;
    window.alpha = 0.0f;
    fadeWindow(&window, true, 0.25f);
    EXPECT_FLOAT_EQ(window.alpha, 0.25f);
    window.update(2.0f, &kNoCursor);
    EXPECT_EQ(window.alpha, 1.0f);
    EXPECT_EQ(window.fadeSpeed, 0.0f);
    fadeWindow(&window, false, 5.0f);
    EXPECT_EQ(window.alpha, 0.0f);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.shown);
    // A null window must be accepted and left alone.
    fadeWindow(nullptr, true, 1.0f);  // nothing to fade
}

TEST(InterfaceWindowFade, ShowWindowAnimatedTakesATenthInAndHalfASecondOut)
{
    InterfaceWindow window;
    window.alpha = 0.0f;
    // Animated showing moves the alpha at 10 per second, so 0.05 s takes it from 0 to 0.5 and the
    // next 0.05 s update reaches 1.
    showWindow(&window, true, 0.05f, true);
    EXPECT_NEAR(window.alpha, 0.5f, 1e-6f);
    window.update(0.05f, &kNoCursor);
    EXPECT_EQ(window.alpha, 1.0f);
    // Animated hiding moves at 2 per second, so 0.25 s takes 1 down to 0.5.
    showWindow(&window, false, 0.25f, true);
    EXPECT_NEAR(window.alpha, 0.5f, 1e-6f);
    // Without animation the alpha jumps straight to 1 or 0, whatever the time given.
    showWindow(&window, true, 0.0f, false);
    EXPECT_EQ(window.alpha, 1.0f);
    showWindow(&window, false, 0.0f, false);
    EXPECT_EQ(window.alpha, 0.0f);
}

TEST(LerpColor, EndsAndMiddleByteByByte)
{
    // A blend factor outside 0 to 1 is clamped to the nearer colour.
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, -1.0f), 0xFF000000u);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 0.0f), 0xFF000000u);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 2.0f), 0xFFFFFFFFu);
    // Each byte is blended on its own and truncated: 0x1B × 0.5 = 13.5 gives 0x0D, 0x3A gives 0x1D
    // and 0x5C gives 0x2E.
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFF1B3A5Cu, 0.5f), 0xFF0D1D2Eu);
    // Alpha is blended like the other bytes, and rising and falling channels both give 255 × 0.5 =
    // 127.5, truncated to 0x7F.
    EXPECT_EQ(lerpColor(0x00FF00FFu, 0xFF00FF00u, 0.5f), 0x7F7F7F7Fu);
}

TEST(AchievementNoticeSlots, FourSlotsEachBlockingTheNextForHalfASecond)
{
    AchievementNotices notices;
    for (int i = 0; i < 4; ++i) {
        // Each show takes the next free slot in order and sets the gap timer back to 0.5.
        EXPECT_TRUE(notices.show(i));
        EXPECT_EQ(notices.gapTimer, 0.5f);
        EXPECT_EQ(notices.notices[i].element, i);
    }
    EXPECT_TRUE(notices.allBusy());
    // A fifth notice is refused while all four slots are busy.
    EXPECT_FALSE(notices.show(9));
    notices.update(0.5f);
    EXPECT_EQ(notices.gapTimer, 0.0f);
    notices.update(AchievementNotices::kShowSeconds);
    EXPECT_FALSE(notices.allBusy());
    // Once its show time has passed, a freed slot holds -1 and is the first one reused.
    EXPECT_EQ(notices.notices[0].element, -1);
    EXPECT_TRUE(notices.show(7));
    EXPECT_EQ(notices.notices[0].element, 7);
}

TEST(LevelCompleteHurry, LongWaitsHalveBeyondEightTenthsShortOnesBecomeATenth)
{
    LevelCompleteImage image;
    image.countdown = 3.0f;
    image.hurry();
    // A wait above 0.8 becomes (wait − 0.8) / 2, so 3.0 gives 1.1.
    EXPECT_FLOAT_EQ(image.countdown, 1.1f);
    image.countdown = 0.5f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.countdown, 0.1f);
    image.hurry();
    EXPECT_FLOAT_EQ(image.countdown, 0.1f);
    image.countdown = 0.05f;
    image.hurry();
    // A wait already below a tenth is left as it is.
    EXPECT_FLOAT_EQ(image.countdown, 0.05f);
}

TEST(DialogBubbleClose, PostsTheLinesKeyOnceAndOnlyWhileALineIsOpen)
{
    // The close event goes into the global scenario queue, so the queue is created here and
    // deleted at the end.
    createScenarioEvents();
    DialogBubble bubble;
    // A bubble with no open line posts nothing.
    bubble.close();
    EXPECT_TRUE(g_scenarioEvents->empty());
    bubble.open = 1;
    bubble.lineKey = "dolina01_dlg01";
    bubble.close();
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    EXPECT_EQ((*g_scenarioEvents)[0].kind, static_cast<uint32_t>(kEventDialogClose));
    EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "dolina01_dlg01");
    EXPECT_EQ(bubble.open, 0);
    // The first close has reset open to 0, so a second close adds no event.
    bubble.close();
    EXPECT_EQ(g_scenarioEvents->size(), 1u);
    deleteScenarioEvents();
}

} // namespace
