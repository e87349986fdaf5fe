// What each controller does to a particle over its life.
#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/particlesystem/ParticleControllers.h"
#include "engine/video/TextureAtlas.h"
#include "tests/engine/particlesystem/EmitterFixtures.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace {

using namespace velmara;
using namespace velmara::particlesystem;
using namespace velmara::test;

class ParticleControllersTest : public EmitterFilesTest {
protected:
    // Each test starts from a fresh particle bound to the fixture's emitter. A maxLifetime of 1
    // makes the age equal the fraction of life, so at(t) passes t straight through.
    void SetUp() override
    {
        EmitterFilesTest::SetUp();
        emitter.maxLifetime = 1.0f;
        particle = Particle{};
        particle.emitter = &emitter;
        particle.colour = 0xFFFFFFFFu;
        // These start values of 10 and 40 are the bases the sizer and speeder scale.
        particle.startSize = 10.0f;
        particle.startSpeed = 40.0f;
    }
    Particle& at(float t)
    {
        particle.age = t;
        return particle;
    }

    Emitter emitter;
    Particle particle;
};

TEST_F(ParticleControllersTest, FactoryKnowsTenTypes)
{
    // Types outside 1..10 give null; 0x101 shows the type is not reduced to its low byte.
    EXPECT_EQ(createController(0), nullptr);
    EXPECT_EQ(createController(11), nullptr);
    EXPECT_EQ(createController(0x101), nullptr);
    for (uint32_t type = 1; type <= 10; ++type) {
        ParticleController* controller = createController(type);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->type, type);
        // The factory's result is the caller's to delete.
        delete controller;
    }
}

TEST_F(ParticleControllersTest, SpeederRunsFromBirthToDeathFactor)
{
    ParticleControllerSpeeder speeder;
    speeder.birth = 2.0f;
    speeder.death = 0.0f;
    // The factor runs linearly from birth to death. At t 0 it gives 2 × 40 = 80, at t 0.5 it gives
    // 1 × 40 = 40, and at t 0.999 it gives 0.002 × 40 = 0.08.
    speeder.apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.speed, 80.0f);
    speeder.apply(at(0.5f), 0.1f);
    EXPECT_EQ(particle.speed, 40.0f);
    speeder.apply(at(0.999f), 0.1f);
    EXPECT_NEAR(particle.speed, 0.08f, 1e-4f);
}

TEST_F(ParticleControllersTest, SizerWithDefaultsGrowsToThePeakAndShrinks)
{
    ParticleControllerSizer sizer;
    // The defaults run linearly from 0 at birth up to the start size of 10 at mid-life and back to
    // 0, so a quarter of life gives 5.
    sizer.apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.size, 0.0f);
    sizer.apply(at(0.25f), 0.1f);
    EXPECT_FLOAT_EQ(particle.size, 5.0f);
    sizer.apply(at(0.5f), 0.1f);
    EXPECT_EQ(particle.size, 10.0f);
    sizer.apply(at(0.75f), 0.1f);
    EXPECT_FLOAT_EQ(particle.size, 5.0f);
    sizer.apply(at(1.0f), 0.1f);
    EXPECT_EQ(particle.size, 0.0f);
}

TEST_F(ParticleControllersTest, SizerBlinkChangesInTheFirstQuarterOfEachPhase)
{
    ParticleControllerSizer sizer;
    sizer.blink = 1;
    // f = 0.5 gives g = 1: held at the end value.
    sizer.apply(at(0.25f), 0.1f);
    EXPECT_EQ(particle.size, 0.0f);
    // f = 0.1 gives g = 0.4, f = 1.01 * 0.16.
    sizer.apply(at(0.45f), 0.1f);
    EXPECT_NEAR(particle.size, 10.0f * (1.0f - 1.01f * 0.16f), 1e-4f);
}

TEST_F(ParticleControllersTest, AlphaWithDefaultsHasAPlateau)
{
    ParticleControllerAlpha alpha;
    particle.colour = 0x00ABCDEFu;
    // Only the top byte changes and the colour channels stay. A zero birth alpha leaves the whole
    // colour untouched at t 0.
    alpha.apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.colour, 0x00ABCDEFu);
    // Halfway up the ramp to the plateau, 255 / 2 truncates to 127.
    alpha.apply(at(0.125f), 0.1f);
    EXPECT_EQ(particle.colour >> 24, 127u);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        alpha.apply(at(t), 0.1f);
        EXPECT_EQ(particle.colour, 0xFFABCDEFu) << t;
    }
    // At the end of life alpha is back at the death value, 0.
    alpha.apply(at(1.0f), 0.1f);
    EXPECT_EQ(particle.colour, 0x00ABCDEFu);
}

TEST_F(ParticleControllersTest, AlphaOutsideAByteBecomesOpaque)
{
    ParticleControllerAlpha alpha;
    alpha.peak = 300;
    // A peak of 300 does not fit a byte and is drawn fully opaque.
    alpha.apply(at(0.5f), 0.1f);
    EXPECT_EQ(particle.colour >> 24, 255u);
    // Negative values read as unsigned are above 255 too; -0.5 truncates to 0.
    alpha.peak = 0;
    alpha.birth = 0xFFFFFFFFu;  // about 4.3e9, far beyond an int
    alpha.apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.colour >> 24, 255u);
    alpha.birth = 0;
    alpha.peak = 0;
    alpha.death = 0;
    // With all three values at zero the particle is transparent late in life.
    alpha.apply(at(0.9f), 0.1f);
    EXPECT_EQ(particle.colour >> 24, 0u);
}

TEST_F(ParticleControllersTest, ColorerBlendsChannelsAndKeepsAlpha)
{
    ParticleControllerColorer colorer;
    colorer.birth = 0xFFFF0000u;
    colorer.peak = 0xFF00FF00u;
    colorer.death = 0xFF0000FFu;
    particle.colour = 0x40FFFFFFu;
    // Red, green and blue are each blended separately, while the particle's own alpha of 0x40 is
    // kept.
    colorer.apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.colour, 0x40FF0000u);
    colorer.apply(at(0.5f), 0.1f);
    EXPECT_EQ(particle.colour, 0x4000FF00u);
    colorer.apply(at(0.25f), 0.1f);  // w = 128
    // Halfway from red to green, 255 × 128 / 256 truncates to 0x7F in both channels.
    EXPECT_EQ(particle.colour, 0x407F7F00u);
    colorer.apply(at(0.75f), 0.1f);
    // Past the peak the blend runs from green to blue in the same way.
    EXPECT_EQ(particle.colour, 0x40007F7Fu);
    colorer.peaktime = 1.0f;
    colorer.apply(at(1.0f), 0.1f);  // 0 / 0: held at the peak
    EXPECT_EQ(particle.colour, 0x4000FF00u);
}

TEST_F(ParticleControllersTest, BouncerTurnsARisingParticleDown)
{
    ParticleControllerBouncer bouncer;
    bouncer.altitude = 100.0f;
    bouncer.force = -0.5f;
    particle.direction = {0.6f, -0.8f};
    particle.position = {0.0f, 90.0f};
    // Below the altitude and rising (negative y), x is halved and y is multiplied by -0.5: (0.6,
    // -0.8) becomes (0.3, 0.4).
    bouncer.apply(particle, 0.1f);
    EXPECT_FLOAT_EQ(particle.direction.x, 0.3f);
    EXPECT_FLOAT_EQ(particle.direction.y, 0.4f);
    // Falling, or above the altitude: untouched.
    bouncer.apply(particle, 0.1f);
    EXPECT_FLOAT_EQ(particle.direction.y, 0.4f);
    particle.direction = {0.0f, -1.0f};
    // A y equal to the altitude does not count as below it.
    particle.position.y = 100.0f;
    bouncer.apply(particle, 0.1f);
    EXPECT_EQ(particle.direction.y, -1.0f);
}

TEST_F(ParticleControllersTest, ChaoticDrawOrderAndWhirlSides)
{
    ParticleControllerChaotic chaotic;
    chaotic.force = 2.0f;
    math::setRandomSeed(5);
    // The reference values are the first two draws after seed 5; the seed is then reset so the
    // controller takes the same two.
    const float ra = math::randomFloat();
    const float rb = math::randomFloat();
    math::setRandomSeed(5);
    particle.direction = {0.0f, 0.0f};
    // Force 2 over a 0.5 s step leaves the draws unscaled. The first draw moves y and the second
    // moves x, each centred on zero.
    chaotic.apply(particle, 0.5f);
    EXPECT_FLOAT_EQ(particle.direction.x, rb - 0.5f);
    EXPECT_FLOAT_EQ(particle.direction.y, ra - 0.5f);

    ParticleControllerWhirl whirl;
    whirl.radius = 10.0f;
    whirl.period = 0.0f;
    particle.spawnPosition = {50.0f, 0.0f};
    particle.position = {45.0f, 7.0f};
    // With period 0, a particle left of its spawn x is put one radius to the left, 50 - 10 = 40,
    // and y is left alone.
    whirl.apply(particle, 0.1f);
    EXPECT_FLOAT_EQ(particle.position.x, 40.0f);
    EXPECT_EQ(particle.position.y, 7.0f);
    particle.position.x = 50.0f;  // on the spawn x: taken as right of it
    whirl.apply(particle, 0.1f);
    EXPECT_FLOAT_EQ(particle.position.x, 60.0f);
}

TEST_F(ParticleControllersTest, XmlDefaultsForMissingOrEmptyAttributes)
{
    pugi::xml_document document;
    // birth is present but empty and reads as 0; death is missing and also reads as 0.
    ASSERT_TRUE(document.load_string("<controller type=\"8\" birth=\"\" peak=\"200\" peakduration=\"0.25\"/>"));
    ParticleControllerAlpha alpha;
    alpha.loadXml(document.first_child());
    EXPECT_EQ(alpha.birth, 0u);
    EXPECT_EQ(alpha.peak, 200u);
    EXPECT_EQ(alpha.death, 0u);
    // peaktime is absent and defaults to 0.5.
    EXPECT_EQ(alpha.peaktime, 0.5f);
    EXPECT_EQ(alpha.peakduration, 0.25f);
    // The same node, with no type attribute, serves the next two controllers; blink="no" must
    // clear the preset 1.
    ASSERT_TRUE(document.load_string("<controller blink=\"no\" birth=\"4294967295\" peak=\"-1\"/>"));
    ParticleControllerSizer sizer;
    sizer.blink = 1;
    sizer.loadXml(document.first_child());
    EXPECT_EQ(sizer.blink, 0);
    ParticleControllerColorer colorer;
    // Both 4294967295 and -1 land on 0xFFFFFFFF in the unsigned fields.
    colorer.loadXml(document.first_child());
    EXPECT_EQ(colorer.birth, 0xFFFFFFFFu);
    EXPECT_EQ(colorer.peak, 0xFFFFFFFFu);
}

class AnimatorTest : public ParticleControllersTest {
protected:
    // Every animator test has the sparks atlas available through the provider.
    void SetUp() override
    {
        ParticleControllersTest::SetUp();
        addAtlas(provider, "sparks");
    }
    video::TextureAtlas* sparks()
    {
        // Each call loads the atlas afresh, and the check is non-fatal.
        video::TextureAtlas* atlas = video::loadAtlas("particles/sparks");
        EXPECT_NE(atlas, nullptr);
        return atlas;
    }
};

TEST_F(AnimatorTest, ShowsTheListedFrameOfTheAnimationByAge)
{
    emitter.setAtlas(sparks(), 0);
    auto* animator = new ParticleControllerAnimator;
    std::strcpy(animator->name, "spin");
    ASSERT_TRUE(emitter.addController(animator));
    // fps 20 over "3 2 1 0": age 0.1 s is step 2, the third listed frame.
    animator->apply(at(0.1f), 0.1f);
    EXPECT_EQ(particle.frame, 1u);
    // 0.21 × 20 = 4.2, so step 4, one past the four listed frames.
    animator->apply(at(0.21f), 0.1f);
    EXPECT_EQ(particle.frame, 3u);  // step 4 wraps to the first
}

TEST_F(AnimatorTest, MissingAtlasOrAnimationDoesNothing)
{
    ParticleControllerAnimator animator;
    std::strcpy(animator.name, "spin");
    particle.frame = 2;
    // Without an atlas on the particle's emitter, the frame stays put.
    animator.apply(at(0.1f), 0.1f);
    EXPECT_EQ(particle.frame, 2u);
    EXPECT_STREQ(animator.name, "spin");  // looked up once an atlas is there

    emitter.setAtlas(sparks(), 0);
    std::strcpy(animator.name, "nothing");
    // With the atlas present, an unknown name leaves the frame alone and clears the name.
    animator.apply(at(0.1f), 0.1f);
    EXPECT_EQ(particle.frame, 2u);
    EXPECT_STREQ(animator.name, "");

    // An animation without frames has nothing to show.
    std::strcpy(animator.name, "empty");
    animator.apply(at(0.3f), 0.1f);
    EXPECT_EQ(particle.frame, 2u);
}

TEST_F(AnimatorTest, ANewAtlasDropsTheRecordOfTheOldOne)
{
    emitter.setAtlas(sparks(), 0);
    auto* animator = new ParticleControllerAnimator;
    std::strcpy(animator->name, "spin");
    ASSERT_TRUE(emitter.addController(animator));
    // Age 0 is step 0, the first listed frame, 3.
    animator->apply(at(0.0f), 0.1f);
    EXPECT_EQ(particle.frame, 3u);
    // The old atlas and its records are freed here; the sanitizer would
    // catch a read of the cached record.
    emitter.setAtlas(sparks(), 0);
    // 0.05 × 20 = 1, so the second listed frame, looked up afresh in the new atlas.
    animator->apply(at(0.05f), 0.1f);
    EXPECT_EQ(particle.frame, 2u);
}

} // namespace
