// The level-complete picture: its timer over the settings' time, the grow,
// hold and shrink of its scale and alpha, the click that hurries it, and
// where it is drawn.
#include "engine/video/RenderTarget.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/Settings.h"
#include "game/ui/LevelCompleteImage.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ruvo;

namespace {

// The tests overwrite the global picture time, so each test restores the saved value afterwards.
class LevelCompletePicture : public ::testing::Test {
protected:
    void SetUp() override { saved = g_balance.ui.complette_level.time; }
    void TearDown() override { g_balance.ui.complette_level.time = saved; }
    float saved = 0.0f;
};

TEST_F(LevelCompletePicture, AClickBeyondEightTenthsHalvesTheRestElseJumpsToTheLastTenth)
{
    LevelCompleteImage image(nullptr);
    image.timer = 0.9f;
    image.hurry();
    // The hurry rule is (timer − 0.8) / 2: from 0.9 this gives 0.05.
    EXPECT_NEAR(image.timer, 0.05f, 1e-6f);
    image.timer = 3.0f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 1.1f);
    image.timer = 0.5f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.1f);
    // A second click in the fade-out changes nothing.
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.1f);
    // A timer already under a tenth is left unchanged.
    image.timer = 0.05f;
    image.hurry();
    EXPECT_FLOAT_EQ(image.timer, 0.05f);
}

TEST_F(LevelCompletePicture, TenSecondsAreTwoToGrowSevenToStandAndOneToShrink)
{
    g_balance.ui.complette_level.time = 10.0f;
    LevelCompleteImage image(nullptr);
    // A new picture starts with its timer at 0 and fully transparent, so it does not run until the
    // timer is set.
    EXPECT_EQ(image.timer, 0.0f);
    EXPECT_EQ(image.sprite.alpha, 0);
    // The timer counts down from 1 by dt / time. With a 10 s time, a 1 s update leaves 0.9. That
    // is halfway through the 2 s grow, so the scale is 0.5 and the alpha is 255 × 0.5, truncated
    // to 127.
    image.timer = 1.0f;
    image.update(1.0f);
    EXPECT_NEAR(image.timer, 0.9f, 1e-6f);
    EXPECT_NEAR(image.sprite.scaleX, 0.5f, 1e-5f);
    EXPECT_EQ(image.sprite.alpha, 127);
    image.update(1.0f);  // 2 s: grown
    EXPECT_NEAR(image.sprite.scaleX, 1.0f, 1e-5f);
    image.update(5.0f);
    EXPECT_EQ(image.sprite.scaleY, 1.0f);
    EXPECT_EQ(image.sprite.alpha, 255);
    // At 8.999 s the timer is about 0.1001, still just above the last tenth, where the shrink
    // begins.
    image.update(1.999f);  // 8.999 s: still standing
    EXPECT_EQ(image.sprite.scaleX, 1.0f);
    // At 9.5 s the timer is 0.05, halfway through the shrink, so the scale is back at 0.5.
    image.update(0.501f);  // 9.5 s: half shrunk
    EXPECT_NEAR(image.sprite.scaleX, 0.5f, 1e-3f);
    image.update(0.6f);
    EXPECT_LT(image.timer, 0.0f);
    // Once the timer is below zero, further updates no longer change the scale.
    const float scale = image.sprite.scaleX;
    image.update(1.0f);
    EXPECT_EQ(image.sprite.scaleX, scale);
    // A picture time that is not positive ends the picture at once.
    g_balance.ui.complette_level.time = 0.0f;
    image.timer = 1.0f;
    image.update(0.04f);
    EXPECT_LT(image.timer, 0.0f);
}

TEST_F(LevelCompletePicture, AClickInTheFirstTwoSecondsEndsItWithinASecond)
{
    g_balance.ui.complette_level.time = 10.0f;
    // A click at any of these times leaves a timer above 0.8. The hurry rule then leaves at most
    // 0.1, which is one second at a 10 s picture time.
    for (float clickAt : {0.0f, 0.5f, 1.0f, 1.96f}) {
        LevelCompleteImage image(nullptr);
        image.timer = 1.0f;
        float elapsed = 0.0f;
        // Fixed 0.02 s steps run up to the click time without passing it.
        while (elapsed + 0.02f <= clickAt) {
            image.update(0.02f);
            elapsed += 0.02f;
        }
        image.hurry();
        float after = 0.0f;
        // The 5 s cap ends the loop even if the timer never drops below zero.
        while (image.timer >= 0.0f && after < 5.0f) {
            image.update(0.02f);
            after += 0.02f;
        }
        // Within one frame of the second.
        EXPECT_LE(after, 1.0f + 0.021f) << clickAt;
    }
}

TEST_F(LevelCompletePicture, DrawnAtTheTargetCentreAroundItsMiddleWhileItRuns)
{
    const int32_t size[2] = {512, 256};
    // A 512 × 256 target holds one 400 × 200 frame, described by atlas XML held in memory.
    velmara::video::RenderTarget* texture = new velmara::video::RenderTarget(size);
    const std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">"
                             "<image name=\"0\" x=\"0\" y=\"0\" width=\"400\" height=\"200\"/></texture_atlas>";
    velmara::test::MemoryFile description("p.tai", std::vector<uint8_t>(text.begin(), text.end()));
    auto* atlas = new velmara::video::TextureAtlas(texture, &description, nullptr);
    velmara::test::RecordingRender2D render;
    {
        LevelCompleteImage image(atlas);
        // The pivot is half the frame's size, so the sprite is placed by its middle.
        EXPECT_EQ(image.sprite.pivotX, 200);
        EXPECT_EQ(image.sprite.pivotY, 100);
        g_balance.ui.complette_level.time = 10.0f;
        image.timer = 1.0f;
        // Three seconds out of ten leave the timer at 0.7, inside the standing phase, so the alpha
        // is full.
        image.update(3.0f);
        image.draw();
        ASSERT_EQ(render.drawn.size(), 1u);
        const int32_t* target = velmara::video::currentTargetSize();
        // The expected position is half the current render target's size, taken from the video
        // layer rather than fixed.
        EXPECT_EQ(render.drawn[0].x, target[0] / 2);
        EXPECT_EQ(render.drawn[0].y, target[1] / 2);
        EXPECT_EQ(render.drawn[0].alpha, 255);
        // A negative timer means the picture has ended, and draw adds no sprite.
        image.timer = -0.5f;
        image.draw();
        EXPECT_EQ(render.drawn.size(), 1u);
    }
    texture->release();
}

} // namespace
