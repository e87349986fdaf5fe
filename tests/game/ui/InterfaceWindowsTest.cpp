// The small behaviours of the game's windows and panels: the achievement
// notices' slots and gap, the completion picture's timer, the dialog
// bubble's close event, the object hint's fade, the closing of the action
// menu and trade panel, the main menu's child windows and the pause banner.
#include "game/app/Settings.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/AchievementNotices.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WindowFade.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::ui::Widget;

namespace {

TEST(AchievementNoticeSlots, FourSlotsEachBlockingTheNextForHalfASecond)
{
    AchievementNotices notices;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(notices.show(i));
        EXPECT_EQ(notices.gapTimer, 0.5f);
        EXPECT_EQ(notices.notices[i].element, i);
    }
    EXPECT_TRUE(notices.allBusy());
    EXPECT_FALSE(notices.show(9));
    notices.update(0.5f);
    EXPECT_EQ(notices.gapTimer, 0.0f);
    EXPECT_TRUE(Widget::isShownWithParents(&notices.notices[0]));
    notices.update(AchievementNotices::kShowSeconds);
    EXPECT_FALSE(notices.allBusy());
    EXPECT_EQ(notices.notices[0].element, -1);
    // Fading out from here, gone a quarter second later.
    notices.update(0.25f);
    EXPECT_FALSE(Widget::isShownWithParents(&notices.notices[0]));
    EXPECT_TRUE(notices.show(7));
    EXPECT_EQ(notices.notices[0].element, 7);
}

class LevelCompletePicture : public ::testing::Test {
protected:
    void SetUp() override { saved = g_balance.ui.complette_level.time; }
    void TearDown() override { g_balance.ui.complette_level.time = saved; }
    float saved = 0.0f;
};

TEST_F(LevelCompletePicture, LongWaitsHalveBeyondEightTenthsShortOnesBecomeATenth)
{
    LevelCompleteImage image;
    image.timer = 3.0f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 1.1f);
    image.timer = 0.5f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.1f);
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.1f);
    image.timer = 0.05f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.05f);
}

TEST_F(LevelCompletePicture, GrowsInOverTheFirstFifthAndShrinksOutOverTheLastTenth)
{
    g_balance.ui.complette_level.time = 10.0f;
    LevelCompleteImage image;
    EXPECT_EQ(image.timer, 0.0f);
    EXPECT_EQ(image.alpha, 0);
    image.timer = 1.0f;
    image.update(1.0f);  // a tenth of the picture's time
    EXPECT_NEAR(image.timer, 0.9f, 1e-6f);
    EXPECT_NEAR(image.scaleX, 0.5f, 1e-5f);
    EXPECT_EQ(image.alpha, 127);
    image.update(5.0f);
    EXPECT_EQ(image.scaleY, 1.0f);
    EXPECT_EQ(image.alpha, 255);
    image.update(3.5f);  // 0.05 left
    EXPECT_NEAR(image.scaleX, 0.5f, 1e-4f);
    image.update(1.0f);
    EXPECT_LT(image.timer, 0.0f);
    // Finished: nothing moves any more.
    const float scale = image.scaleX;
    image.update(1.0f);
    EXPECT_EQ(image.scaleX, scale);
    // A picture time that is not positive ends the picture at once.
    g_balance.ui.complette_level.time = 0.0f;
    image.timer = 1.0f;
    image.update(0.04f);
    EXPECT_LT(image.timer, 0.0f);
}

TEST(DialogBubbleClose, PostsTheLinesKeyOnceAndOnlyWhileALineIsOpen)
{
    createScenarioEvents();
    DialogBubble bubble;
    bubble.close();
    EXPECT_TRUE(g_scenarioEvents->empty());
    bubble.open = 1;
    bubble.lineKey = "dolina01_dlg01";
    bubble.close();
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    EXPECT_EQ((*g_scenarioEvents)[0].kind, static_cast<uint32_t>(kEventDialogClose));
    EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "dolina01_dlg01");
    EXPECT_EQ(bubble.open, 0);
    bubble.close();
    EXPECT_EQ(g_scenarioEvents->size(), 1u);
    deleteScenarioEvents();
}

TEST(ObjectHintFade, InOverHalfASecondWithATargetOutOnceHidden)
{
    ObjectHint hint;
    EXPECT_FALSE(hint.isDrawn());
    hint.active = true;
    hint.update(0.25f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.5f);
    hint.update(1.0f);
    EXPECT_EQ(hint.alpha, 1.0f);
    hint.hide();
    EXPECT_FALSE(hint.active);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_TRUE(hint.isDrawn());  // fades out over the next updates
    hint.update(1.0f);
    EXPECT_EQ(hint.alpha, 0.0f);
    EXPECT_FALSE(hint.isDrawn());
}

TEST(ObjectPanels, ClosingForgetsTheTargetAndAClosedPanelStaysClosed)
{
    ActionMenu menu;
    EXPECT_FALSE(menu.isOpen());
    menu.close();
    menu.object = reinterpret_cast<LevelObject*>(&menu);
    EXPECT_TRUE(menu.isOpen());
    menu.close();
    EXPECT_FALSE(menu.isOpen());
    TradePanel panel;
    panel.building = reinterpret_cast<LevelBuilding*>(&panel);
    EXPECT_TRUE(panel.isOpen());
    panel.close();
    EXPECT_FALSE(panel.isOpen());
}

TEST(PauseBannerStart, BuiltHiddenAndFadingOut)
{
    auto* banner = new PauseBanner();
    EXPECT_EQ(banner->alpha, 0.0f);
    EXPECT_LT(banner->fadeSpeed, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(banner));
    fadeWindow(true, 0.5f, banner);
    EXPECT_FLOAT_EQ(banner->getEffectiveAlpha(), 0.5f);
    banner->release();
}

} // namespace
