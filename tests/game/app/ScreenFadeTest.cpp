// The screen fade's start going out and its black quad.
#include "game/app/ScreenFade.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ruvo;

namespace {

class QuadRecorder : public velmara::test::RecordingRender2D {
public:
    void drawScreenQuad(uint32_t colour, velmara::video::Texture* texture) override
    {
        quads.push_back(colour);
        textured |= texture != nullptr;
    }
    std::vector<uint32_t> quads;
    bool textured = false;
};

TEST(ScreenFadeOut, TakesTheGivenTimeOrNoneAndIsCompleteAtTheBound)
{
    ScreenFade fade{0.0f, -4.0f};
    // startFadeOut(0.25) sets the speed to 1 / 0.25 = 4 per second, so two steps of 0.125 take the
    // value 0 → 0.5 → 1, and isComplete only turns true once the value reaches the bound of 1.
    fade.startFadeOut(0.25f);
    EXPECT_EQ(fade.speed, 4.0f);
    fade.advance(0.125f);
    EXPECT_FLOAT_EQ(fade.value, 0.5f);
    EXPECT_FALSE(fade.isComplete());
    fade.advance(0.125f);
    EXPECT_TRUE(fade.isComplete());
    fade.value = 0.0f;
    // A zero or negative duration gives a speed of 1e30 instead of a division by zero or a
    // negative speed, so even a 0.001 step lands the value exactly on 1 without passing it.
    fade.startFadeOut(0.0f);
    EXPECT_EQ(fade.speed, 1e30f);
    fade.advance(0.001f);
    EXPECT_EQ(fade.value, 1.0f);
    fade.startFadeOut(-1.0f);
    EXPECT_EQ(fade.speed, 1e30f);
}

TEST(ScreenFadeQuad, BlackWithTheValueAsAlphaAndNothingWhenClear)
{
    QuadRecorder render;
    ScreenFade fade{0.0f, -4.0f};
    fade.draw();
    EXPECT_TRUE(render.quads.empty());
    fade.value = 0.5f;
    fade.draw();
    fade.value = 1.0f;
    fade.draw();
    fade.value = 0.003f;  // below one step of the alpha byte
    fade.draw();
    ASSERT_EQ(render.quads.size(), 2u);
    // The alpha byte comes from the value: 0.5 gives 0x7F (127.5 truncated) and 1.0 gives 0xFF,
    // with black RGB; the clear value and 0.003 draw no quad at all.
    EXPECT_EQ(render.quads[0], 0x7F000000u);
    EXPECT_EQ(render.quads[1], 0xFF000000u);
    EXPECT_FALSE(render.textured);
}

} // namespace
