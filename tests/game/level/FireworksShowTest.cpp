// The fireworks over a won level: when they launch, where, with which sound,
// how a burst moves and fades, and what a frame shows of it.
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/level/Fireworks.h"
#include "game/level/FireworksShow.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/GameShotFixture.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/ShotFile.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ruvo;

namespace {

const char* const kSound = "sound/firework_1.ogg";

// The game's target at a size of the test's choosing, put back afterwards.
class FireworksShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setTarget(1024, 768);
        velmara::math::setRandomSeed(20240611u);
    }
    void TearDown() override { setTarget(m_width, m_height); }
    static void setTarget(int32_t width, int32_t height) { g_renderTargetWidth = width, g_renderTargetHeight = height; }

    // A rocket's trail keeps its launch point in the last slot: a rocket's
    // age never reaches the fraction that writes there.
    static velmara::video::Point launchPoint(const Fireworks& f) { return f.rockets[0].trail[31]; }

    velmara::test::SoundRecorder m_sounds;
    const int32_t m_width = g_renderTargetWidth;
    const int32_t m_height = g_renderTargetHeight;
};

TEST_F(FireworksShowTest, OffNothingMovesOrDrawsAndOnDrawsNewTimersEachTime)
{
    FireworksShow show;
    velmara::test::RecordingRender2D render;
    EXPECT_FALSE(show.on);
    const float first = show.launchTimers[0];
    for (int i = 0; i < 100; ++i)
        show.update(0.1f);
    show.draw();
    EXPECT_EQ(show.launchTimers[0], first);
    EXPECT_EQ(m_sounds.count(kSound), 0);
    EXPECT_TRUE(render.emitters.empty());
    EXPECT_EQ(show.fireworks[0].liveCount, 0u);

    show.setOn(true);
    const std::vector<float> once(std::begin(show.launchTimers), std::end(show.launchTimers));
    show.setOn(true);
    const std::vector<float> twice(std::begin(show.launchTimers), std::end(show.launchTimers));
    EXPECT_NE(once, twice);
    for (float t : twice)
        EXPECT_TRUE(t >= 0.0f && t < 3.0f) << t;
    show.update(0.001f);
    EXPECT_FLOAT_EQ(show.launchTimers[0], twice[0] - 0.001f);
}

TEST_F(FireworksShowTest, LaunchesEveryThreeSecondsInTheMiddleHalfWithSoundAndAShowColour)
{
    FireworksShow show;
    show.setOn(true);
    int launches[FireworksShow::kCount] = {};
    int lastFrame[FireworksShow::kCount] = {};
    for (int frame = 0; frame < 600; ++frame) {
        show.update(0.05f);
        for (unsigned i = 0; i < FireworksShow::kCount; ++i) {
            // Only a launch in this frame leaves the full interval.
            if (show.launchTimers[i] != 3.0f)
                continue;
            // The first within 3 s, then one every 3 s (to the frame that
            // takes the timer to 0 or below).
            EXPECT_NEAR(frame - lastFrame[i], launches[i] == 0 ? 30 : 60, launches[i] == 0 ? 30 : 1);
            ++launches[i];
            lastFrame[i] = frame;
            const Fireworks& f = show.fireworks[i];
            EXPECT_FLOAT_EQ(f.rockets[0].age, 0.05f);
            const velmara::video::Point at = launchPoint(f);
            EXPECT_TRUE(at.x >= 256 && at.x < 768 && at.y >= 192 && at.y < 576) << at.x << ", " << at.y;
            const uint32_t colour = f.rockets[17].colour;
            EXPECT_EQ(f.rockets[0].colour, colour);
            EXPECT_NE(std::find(std::begin(FireworksShow::kColours), std::end(FireworksShow::kColours), colour),
                      std::end(FireworksShow::kColours));
        }
    }
    int total = 0;
    for (int n : launches) {
        EXPECT_GE(n, 9);
        total += n;
    }
    EXPECT_EQ(m_sounds.count(kSound), total);
    ASSERT_NE(m_sounds.last(kSound), nullptr);
    EXPECT_FLOAT_EQ(m_sounds.last(kSound)->volume, 1.0f);
}

TEST_F(FireworksShowTest, ABurstSpreadsSlowsSinksAndStopsAtTwoSecondsWhileItsTrailFades)
{
    Fireworks f;
    f.launch(500.0f, 400.0f, 0xFF7DFF37);
    // 18 directions about 20 degrees apart, each within its jitter.
    for (uint32_t i = 0; i < Fireworks::kRocketCount; ++i) {
        const Fireworks::Rocket& rocket = f.rockets[i];
        const Fireworks::Rocket& next = f.rockets[(i + 1) % Fireworks::kRocketCount];
        const float step = std::remainder(std::atan2(next.direction.y, next.direction.x) -
                                              std::atan2(rocket.direction.y, rocket.direction.x),
                                          2.0f * velmara::math::kPi);
        EXPECT_NEAR(step, 0.34906587f, 0.0873f);
        EXPECT_TRUE(rocket.speed >= 120.0f && rocket.speed < 180.0f) << rocket.speed;
    }

    const Fireworks::Rocket& rocket = f.rockets[4];
    auto distanceIn = [&](float seconds) {
        const velmara::Vector2 from = rocket.position;
        for (int i = 0; i < int(seconds / 0.01f + 0.5f); ++i)
            f.update(0.01f);
        return std::hypot(rocket.position.x - from.x, rocket.position.y - from.y);
    };
    const float directionY = rocket.direction.y;
    const float early = distanceIn(0.2f);
    const float middle = distanceIn(1.6f);
    // A little past the end, whatever the steps' rounding.
    const float late = distanceIn(0.25f);
    EXPECT_GT(early, late * 4.0f);
    EXPECT_GT(middle, late);
    EXPECT_NEAR(rocket.direction.y, directionY + 0.5f * 2.0f, 0.006f);
    ASSERT_GE(rocket.age, rocket.lifetime);

    // Past its lifetime it stands still, and every trail point fades by the
    // step.
    const velmara::Vector2 stopped = rocket.position;
    std::vector<float> fades(std::begin(rocket.fades), std::end(rocket.fades));
    f.update(0.25f);
    EXPECT_TRUE(rocket.position.x == stopped.x && rocket.position.y == stopped.y);
    for (uint32_t i = 0; i < Fireworks::kTrailLength; ++i)
        EXPECT_FLOAT_EQ(rocket.fades[i], fades[i] - 0.25f);
    // The trail brightens towards the head.
    for (uint32_t i = 24; i < Fireworks::kTrailLength - 1; ++i)
        EXPECT_GT(fades[i], fades[i - 1]) << i;
    f.update(1.0f);
    EXPECT_EQ(f.liveCount, 0u);
}

TEST_F(FireworksShowTest, ADrawnBurstIsColouredParticlesThatSwitchingOffClears)
{
    FireworksShow show;
    velmara::test::RecordingRender2D render;
    show.setOn(true);
    std::fill(std::begin(show.launchTimers), std::end(show.launchTimers), 100.0f);
    show.launchTimers[2] = 0.0f;
    for (int i = 0; i < 20; ++i)
        show.update(0.02f);
    show.draw();
    const Fireworks& f = show.fireworks[2];
    ASSERT_EQ(render.emitters, std::vector<const velmara::particlesystem::Emitter*>{&f});
    EXPECT_NE(f.flags & velmara::particlesystem::Emitter::kAdditive, 0u);
    // Every rocket's head, opaque, and its trail points as they fade.
    ASSERT_GT(f.liveCount, Fireworks::kRocketCount * 5);
    int opaque = 0;
    for (uint32_t i = 0; i < f.liveCount; ++i) {
        const velmara::particlesystem::Particle& p = *f.live[i];
        EXPECT_EQ(p.colour & 0xFFFFFFu, f.rockets[0].colour & 0xFFFFFFu);
        EXPECT_TRUE(p.colour >> 24 > 0 && p.size > 0.0f);
        opaque += (p.colour >> 24) == 0xFF;
    }
    EXPECT_EQ(opaque, int(Fireworks::kRocketCount));

    show.setOn(false);
    EXPECT_EQ(f.liveCount, 0u);
    for (const Fireworks::Rocket& rocket : f.rockets)
        EXPECT_TRUE(rocket.lifetime == 0.0f && *std::max_element(rocket.fades, rocket.fades + 32) == 0.0f);
    render.emitters.clear();
    show.update(1.0f);
    show.draw();
    EXPECT_TRUE(render.emitters.empty());
}

TEST_F(FireworksShowTest, ATargetWithoutAMiddleHalfLaunchesNothingUntilItHasOne)
{
    FireworksShow show;
    show.setOn(true);
    for (auto [width, height] : {std::pair{0, 0}, std::pair{1, 768}, std::pair{1024, 1}, std::pair{-4, 768}}) {
        setTarget(width, height);
        for (int i = 0; i < 40; ++i)
            show.update(0.1f);
        EXPECT_EQ(m_sounds.count(kSound), 0);
        EXPECT_EQ(show.fireworks[0].liveCount, 0u);
    }
    // The launches waiting for a size go off in the first frame that has one.
    setTarget(2, 2);
    show.update(0.01f);
    EXPECT_EQ(m_sounds.count(kSound), int(FireworksShow::kCount));
    EXPECT_EQ(launchPoint(show.fireworks[0]).x + launchPoint(show.fireworks[0]).y, 0);
}

#ifdef RUVO_DATA_DIR

namespace testing_gl = platform::d3dgl::testing;

constexpr uint32_t kNight = 0xFF101820;

class FireworksShot : public velmara::test::GameShotFixture {
protected:
    void SetUp() override
    {
        if (!open(1024, 768, RUVO_DATA_DIR))
            return;
        addPackage("data.dpak");
    }
};

// Whether a read-back pixel shows colour's hue: the colour's weakest
// channel is its weakest, and the colour's strongest is bright in it.
bool showsHue(uint32_t pixel, uint32_t colour)
{
    const auto at = [](uint32_t c, int i) { return int((c >> (8 * i)) & 0xFF); };
    const auto weakest = [&](uint32_t c) {
        return at(c, 0) <= std::min(at(c, 1), at(c, 2)) ? 0 : (at(c, 1) <= at(c, 2) ? 1 : 2);
    };
    const auto strongest = [&](uint32_t c) {
        return at(c, 0) >= std::max(at(c, 1), at(c, 2)) ? 0 : (at(c, 1) >= at(c, 2) ? 1 : 2);
    };
    return at(pixel, weakest(colour)) == at(pixel, weakest(pixel)) && at(pixel, strongest(colour)) >= 0xC0;
}

TEST_F(FireworksShot, ABurstShowsBrightRocketsInItsColourWithTrailsOverTheScene)
{
    velmara::math::setRandomSeed(77u);
    FireworksShow show;
    ASSERT_NE(show.fireworks[0].atlas, nullptr) << "the data set's particles/particle.dds";
    show.setOn(true);
    std::fill(std::begin(show.launchTimers), std::end(show.launchTimers), 100.0f);
    show.launchTimers[0] = 0.0f;
    for (int i = 0; i < 25; ++i)
        show.update(0.02f);
    const Fireworks& f = show.fireworks[0];
    const testing_gl::Pixels pixels = shoot(0xFF000000, [&] {
        // The map under the show: whatever is drawn first sets the camera.
        velmara::video::g_render2D->drawScreenQuad(kNight, nullptr);
        show.draw();
    });
    ASSERT_EQ(pixels.width, 1024u);
    velmara::test::writeShot(pixels, RUVO_DATA_DIR "/fireworks_shot.png");

    const uint32_t colour = f.rockets[0].colour;
    for (const Fireworks::Rocket& rocket : f.rockets) {
        const uint32_t head = pixels.at(unsigned(rocket.position.x), unsigned(rocket.position.y));
        EXPECT_TRUE(showsHue(head, colour)) << std::hex << head << " for " << colour;
    }
    // The trails light a ring of pixels between the launch point and the
    // heads; far from the burst the scene is untouched.
    int lit = 0;
    for (uint32_t pixel : pixels.argb)
        lit += !velmara::test::near(pixel, kNight, 6);
    EXPECT_GT(lit, 18 * 60);
    EXPECT_LT(lit, 18 * 2000);
    EXPECT_TRUE(velmara::test::near(pixels.at(4, 4), kNight)) << std::hex << pixels.at(4, 4);
    EXPECT_TRUE(velmara::test::near(pixels.at(1020, 764), kNight));
}

#endif

} // namespace
