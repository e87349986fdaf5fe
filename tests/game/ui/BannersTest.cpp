// The pause banner and the level start banner: how they are built, the
// pause backdrop's darkening and the banner's text.
#include "engine/ui/Text.h"
#include "game/ui/LevelStartBanner.h"
#include "game/ui/PauseBanner.h"
#include "game/ui/WindowFade.h"
#include "tests/game/ui/ScreenWindowsFixture.h"

#include <gtest/gtest.h>

using namespace ruvo;
using velmara::ui::Widget;

namespace {

// Before each test the fixture loads a two-entry string table, so the banners' texts resolve to
// "Paused" and "Give your first order". TearDown deletes the table again, and render collects the
// screen quads that draw() emits.
class Banners : public ::testing::Test {
protected:
    void SetUp() override { test::useStrings("pause;Paused\r\nstart_level;Give your first order\r\n"); }
    void TearDown() override { deleteStrings(); }

    test::ScreenRecorder render;
};

TEST_F(Banners, ThePauseBannerIsBuiltHiddenAndFadesOverASecond)
{
    auto* banner = new PauseBanner();
    // The pause banner starts at alpha 0 with a negative fade speed, so it counts as fading out
    // and is not shown.
    EXPECT_EQ(banner->alpha, 0.0f);
    EXPECT_LT(banner->fadeSpeed, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(banner));
    EXPECT_EQ(banner->size.width, 1366);
    EXPECT_EQ(banner->size.height, 768);
    EXPECT_EQ(banner->alignment, 15u);
    banner->draw();
    // At alpha 0 while fading out, draw() emits no backdrop quad at all.
    EXPECT_TRUE(render.screenQuads.empty());
    // fadeWindow moves alpha by the elapsed seconds, so a full fade takes one second: 0.5 s in
    // gives 0.5, another 0.5 s gives 1.0, then 0.25 s out gives 0.75.
    fadeWindow(true, 0.5f, banner);
    EXPECT_FLOAT_EQ(banner->getEffectiveAlpha(), 0.5f);
    fadeWindow(true, 0.5f, banner);
    EXPECT_FLOAT_EQ(banner->getEffectiveAlpha(), 1.0f);
    fadeWindow(false, 0.25f, banner);
    EXPECT_FLOAT_EQ(banner->getEffectiveAlpha(), 0.75f);
    banner->release();
}

TEST_F(Banners, ThePauseBackdropDarkensToThreeQuartersAtMost)
{
    // The backdrop alpha is the banner alpha times three quarters of 255, truncated and clamped.
    // 1.0 gives 191 (191.25), 0.5 gives 95 (95.6), a negative input gives 0, and 2.0 is capped at
    // 255.
    EXPECT_EQ(PauseBanner::backdropAlpha(1.0f), 191);
    EXPECT_EQ(PauseBanner::backdropAlpha(0.5f), 95);
    EXPECT_EQ(PauseBanner::backdropAlpha(0.0f), 0);
    EXPECT_EQ(PauseBanner::backdropAlpha(-1.0f), 0);
    EXPECT_EQ(PauseBanner::backdropAlpha(2.0f), 255);
    auto* banner = new PauseBanner();
    fadeWindow(true, 0.5f, banner);
    banner->draw();
    ASSERT_EQ(render.screenQuads.size(), 1u);
    // The quad colour keeps the backdrop alpha in its top byte with black colour bits, so half
    // shown is 95 << 24.
    EXPECT_EQ(render.screenQuads[0], 95u << 24);
    // While fading in the banner draws even below the visible alpha.
    banner->alpha = 0.0f;
    // A positive fade speed marks fading in, which makes draw() emit a quad even at alpha 0.
    banner->fadeSpeed = 1.0f;
    banner->draw();
    ASSERT_EQ(render.screenQuads.size(), 2u);
    EXPECT_EQ(render.screenQuads[1], 0u);
    banner->release();
}

TEST_F(Banners, TheBannersShowTheirCentredTexts)
{
    auto* pause = new PauseBanner();
    // Each banner owns exactly one Text child, which the dynamic_cast below finds.
    ASSERT_EQ(pause->children().size(), 1u);
    auto* text = dynamic_cast<velmara::ui::Text*>(pause->children()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(test::labelText(text->label), "Paused");
    EXPECT_EQ(text->label.alignment(), 0x44u);
    EXPECT_EQ(text->size.width, 1366);
    pause->release();

    auto* start = new LevelStartBanner();
    EXPECT_EQ(start->size.width, 1366);
    EXPECT_EQ(start->size.height, 512);
    ASSERT_EQ(start->children().size(), 1u);
    text = dynamic_cast<velmara::ui::Text*>(start->children()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(test::labelText(text->label), "Give your first order");
    EXPECT_EQ(text->label.alignment(), 0x04u);
    start->release();
}

TEST_F(Banners, TheStartBannerIsBuiltHiddenThenFadesInAndOutAsTheGameDrivesIt)
{
    // Unlike the pause banner, the start banner starts with a fade speed of 0.
    auto* banner = new LevelStartBanner();
    EXPECT_EQ(banner->alpha, 0.0f);
    EXPECT_EQ(banner->fadeSpeed, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(banner));
    // Waiting for the first order, no dialog: in over a tenth of a second.
    showWindow(true, 0.05f, true, banner);
    // A tenth of a second for a full fade in: each 0.05 s step adds half, and EXPECT_NEAR allows
    // for float rounding.
    EXPECT_NEAR(banner->alpha, 0.5f, 1e-6f);
    showWindow(true, 0.05f, true, banner);
    EXPECT_EQ(banner->alpha, 1.0f);
    // A dialog opens: gone at once.
    showWindow(false, 0.04f, false, banner);
    EXPECT_EQ(banner->alpha, 0.0f);
    EXPECT_FALSE(Widget::isShownWithParents(banner));
    // Shown again, then the first order: out over half a second.
    showWindow(true, 0.0f, false, banner);
    for (int i = 0; i < 5; ++i)
        showWindow(false, 0.1f, true, banner);
    // Five 0.1 s steps fade it out; the bound is small rather than exactly 0 because the steps add
    // up in floats.
    EXPECT_LT(banner->alpha, 1e-5f);
    banner->release();
}

} // namespace
