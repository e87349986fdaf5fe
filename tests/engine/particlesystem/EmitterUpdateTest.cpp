// Stepping emitters with a fixed seed: spawn timing, positions, motion,
// the pool, prewarming and the vertices written for the renderer.
#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"
#include "tests/engine/particlesystem/EmitterFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace velmara;
using namespace velmara::particlesystem;
using namespace velmara::test;

// The shared generator's sequence, written out independently.
class Draws {
public:
    // Seeds the copy with the same value the test gives math::setRandomSeed, so both produce the
    // same sequence.
    explicit Draws(uint32_t seed) : m_state(seed) {}
    // Advances the 32-bit linear congruential state, which wraps modulo 2^32. It then puts the low
    // 23 bits into the mantissa of a float with the exponent of 1.0f, which gives a value in [1,
    // 2); subtracting 1 gives [0, 1). The values only match the code under test if draws are taken
    // in the same order.
    float next()
    {
        m_state = m_state * 214013u + 2531011u;
        return std::bit_cast<float>((m_state & 0x7FFFFFu) | 0x3F800000u) - 1.0f;
    }
    // Advances the same state but returns it whole, for draws the code uses as integers rather
    // than floats.
    uint32_t nextRaw()
    {
        m_state = m_state * 214013u + 2531011u;
        return m_state;
    }

    // Lets a test compare the state with math::g_randomSeed and so prove exactly how many draws
    // were consumed.
    uint32_t state() const { return m_state; }

private:
    uint32_t m_state;
};

class EmitterUpdateTest : public EmitterFilesTest {
protected:
    // Loads a file of the given XML emitter attributes and starts it.
    void start(Emitter& emitter, const std::string& attributes, const std::string& children = "")
    {
        // The counter gives each call its own path, so two emitters in one test never share a
        // file. A failing ASSERT here only leaves this helper; the calling test goes on.
        const std::string path = "particles/e" + std::to_string(m_files++) + ".emt";
        provider.add(path.c_str(), "<emitter " + attributes + ">" + children + "</emitter>");
        ASSERT_TRUE(emitter.load(path.c_str()));
        // Overrides whatever load set, so every test starts with zero age, an empty accumulator
        // and spawning on.
        emitter.spawnAccumulator = 0;
        emitter.age = 0;
        emitter.active = 1;
    }

    int m_files = 0;
};

TEST_F(EmitterUpdateTest, RateSpawningOneEveryInterval)
{
    Emitter emitter;
    start(emitter, "maxparticles=\"9\" maxlifetime=\"2\" maxspeed=\"1\" widthscale=\"1\" heightscale=\"1\"");
    // 0.2 s apart; an accumulator equal to the interval does not spawn yet.
    emitter.update(0.15f);
    // 0.15 s stays below the interval. The next 0.1 s brings it to 0.25 s: one spawn, 0.05 s left.
    // The 0.4 s after that makes 0.45 s: two more spawns, 3 in all.
    EXPECT_EQ(emitter.liveCount, 0u);
    emitter.update(0.1f);
    EXPECT_EQ(emitter.liveCount, 1u);
    emitter.update(0.4f);
    EXPECT_EQ(emitter.liveCount, 3u);
    // Another 2 s in 0.1 s steps, long enough for the oldest particles to reach their 2 s lifetime
    // while new ones fill the pool.
    for (int i = 0; i < 20; ++i)
        emitter.update(0.1f);
    // Spawning comes before dying within an update, so the full count is
    // reached and one particle may just have died.
    EXPECT_GE(emitter.liveCount, 8u);
    EXPECT_LE(emitter.liveCount, 9u);
    // Particles keep dying after spawning stops.
    emitter.active = 0;
    // With active cleared nothing spawns, and one 2 s step outlasts the whole lifetime.
    emitter.update(2.0f);
    EXPECT_EQ(emitter.liveCount, 0u);
}

TEST_F(EmitterUpdateTest, BurstFillsOnceAndClearsActive)
{
    Emitter emitter;
    // flags 1 fills every slot in the first positive update and switches active off, so nothing
    // comes back after the 2 s step kills them all.
    start(emitter, "maxparticles=\"9\" maxlifetime=\"2\" flags=\"1\"");
    emitter.update(0.01f);
    EXPECT_EQ(emitter.liveCount, 9u);
    EXPECT_EQ(emitter.active, 0);
    emitter.update(2.0f);
    EXPECT_EQ(emitter.liveCount, 0u);
    emitter.update(0.5f);
    EXPECT_EQ(emitter.liveCount, 0u);
}

TEST_F(EmitterUpdateTest, LimitedDurationStopsAfterTwiceTheLifetime)
{
    Emitter emitter;
    // flags 256 limits the run to twice the 1 s lifetime, 2 s in all.
    start(emitter, "maxparticles=\"100\" maxlifetime=\"1\" flags=\"256\"");
    // Steps of 1/8 s add up exactly: at 2 s the emitter still runs.
    for (int i = 0; i < 16; ++i)
        emitter.update(0.125f);
    EXPECT_EQ(emitter.active, 1);
    // The 17th step passes 2 s. Spawning stops and age and accumulator return to zero, while the
    // existing particles live on and are gone within the next second.
    emitter.update(0.125f);
    EXPECT_EQ(emitter.active, 0);
    EXPECT_EQ(emitter.age, 0.0f);
    EXPECT_EQ(emitter.spawnAccumulator, 0.0f);
    EXPECT_GT(emitter.liveCount, 0u);
    emitter.update(1.0f);
    EXPECT_EQ(emitter.liveCount, 0u);
}

TEST_F(EmitterUpdateTest, NothingHappensWithoutLifetimeOrBeforeTime)
{
    Emitter emitter;
    // No maxlifetime is given, so even a burst makes nothing, and because nothing spawned, active
    // stays on.
    start(emitter, "maxparticles=\"4\" flags=\"1\"");
    emitter.update(1.0f);
    EXPECT_EQ(emitter.liveCount, 0u);
    EXPECT_EQ(emitter.active, 1);
    Emitter rate;
    start(rate, "maxparticles=\"4\" maxlifetime=\"1\" flags=\"1\"");
    // A zero or negative step neither fires the burst nor clears active.
    rate.update(0.0f);
    rate.update(-1.0f);
    EXPECT_EQ(rate.liveCount, 0u);
    EXPECT_EQ(rate.active, 1);
}

TEST_F(EmitterUpdateTest, SpawnDrawsItsRandomValuesInOrder)
{
    Emitter emitter;
    // Emitter values are scaled by 100. Width 2 and height 1 span 200 and 100 px, the radius range
    // 0.1..0.3 gives sizes of 10..30 px, and speeds 1..2 give 100..200 px/s.
    start(emitter,
          "maxparticles=\"4\" maxlifetime=\"10\" width=\"2\" height=\"1\" startdirangle=\"0.5\" "
          "startradiusfrom=\"0.1\" startradiusto=\"0.3\" startspeedfrom=\"1\" startspeedto=\"2\" "
          "widthscale=\"1\" heightscale=\"2\" maxspeed=\"100\" flags=\"16\"");
    emitter.position = {300.0f, 400.0f};
    emitter.directionAngle = 1.0f;
    math::setRandomSeed(12345);
    // spawn() is called directly, bypassing the accumulator, so this one particle takes the first
    // six draws after the seed.
    emitter.spawn();
    ASSERT_EQ(emitter.liveCount, 1u);
    const Particle& p = *emitter.live[0];

    Draws draws(12345);
    const float r1 = draws.next(), r2 = draws.next(), r3 = draws.next();
    const float r4 = draws.next(), r5 = draws.next(), r6 = draws.next();
    // The first draw sets the y offset and the second the x offset; swapping them in the emitter
    // would fail these two checks.
    EXPECT_FLOAT_EQ(p.spawnPosition.x, 300.0f + (r2 - 0.5f) * 200.0f);
    EXPECT_FLOAT_EQ(p.spawnPosition.y, 400.0f + (r1 - 0.5f) * 100.0f);
    // The direction spreads up to startdirangle either side of the emitter's angle. The (sin,
    // -cos) form makes angle 0 point up the screen, toward smaller y.
    const float angle = 1.0f + (2.0f * r3 - 1.0f) * 0.5f;
    EXPECT_NEAR(p.direction.x, std::sin(angle), 1e-6f);
    EXPECT_NEAR(p.direction.y, -std::cos(angle), 1e-6f);
    EXPECT_FLOAT_EQ(p.size, 10.0f + r4 * 20.0f);
    EXPECT_EQ(p.startSize, p.size);
    EXPECT_FLOAT_EQ(p.speed, 100.0f + r5 * 100.0f);
    EXPECT_EQ(p.startSpeed, p.speed);
    // The rotation draw covers a full turn, 2π.
    EXPECT_FLOAT_EQ(p.rotation, r6 * 6.2831855f);
    EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    EXPECT_EQ(p.widthScale, 1.0f);
    EXPECT_EQ(p.heightScale, 2.0f);
    // The particle copies the emitter's flags unchanged.
    EXPECT_EQ(p.flags, 16u);
    EXPECT_EQ(p.age, 0.0f);
    // Six draws and no more.
    EXPECT_EQ(math::g_randomSeed, draws.state());
}

TEST_F(EmitterUpdateTest, StepsPositionsWithAFixedSeed)
{
    Emitter emitter;
    start(emitter,
          "maxparticles=\"3\" maxlifetime=\"4\" width=\"1\" startspeedfrom=\"0.5\" startspeedto=\"0.5\" "
          "maxspeed=\"10\" widthscale=\"1\" heightscale=\"1\"");
    emitter.position = {50.0f, 60.0f};
    math::setRandomSeed(7);
    emitter.update(1.5f);  // interval 1: one spawn, then a 1.5 s step
    ASSERT_EQ(emitter.liveCount, 1u);
    // Only the first two draws affect the position here.
    Draws draws(7);
    const float r1 = draws.next(), r2 = draws.next();
    const Particle& p = *emitter.live[0];
    // Straight up at 50 px/s.
    EXPECT_FLOAT_EQ(p.position.x, 50.0f + (r2 - 0.5f) * 100.0f);
    // Height is 0, so y has no spread and starts at 60. The spawn comes before the step, so the
    // particle moves the full 1.5 s: 0.5 × 100 px/s × 1.5 s = 75 px toward smaller y.
    EXPECT_NEAR(p.position.y, 60.0f + (r1 - 0.5f) * 0.0f - 75.0f, 1e-3f);
}

TEST_F(EmitterUpdateTest, MaxSpeedLimitsTheStepExactly)
{
    Emitter emitter;
    // startspeed 10 means 1000 px/s, against a maxspeed of 2, that is 200 px/s.
    start(emitter, "maxparticles=\"1\" maxlifetime=\"100\" startspeedfrom=\"10\" startspeedto=\"10\" maxspeed=\"2\"");
    emitter.directionAngle = 0.7f;
    emitter.spawn();
    Particle& p = *emitter.live[0];
    const Vector2 start = p.position;
    const Vector2 heading = p.direction;
    // Particle::update returns true while the particle lives.
    ASSERT_TRUE(p.update(0.5f));
    // 1000 px/s asked, 200 px/s allowed: 100 px along the direction.
    EXPECT_NEAR(p.position.x - start.x, 100.0f * heading.x, 1e-3f);
    EXPECT_NEAR(p.position.y - start.y, 100.0f * heading.y, 1e-3f);
    const Vector2 before = p.position;
    // p.speed is already in px/s, and 50 is under the limit, so 0.5 s moves 25 px unclipped.
    p.speed = 50.0f;
    ASSERT_TRUE(p.update(0.5f));
    EXPECT_NEAR(p.position.y - before.y, 25.0f * heading.y, 1e-3f);
    // Bringing the age up to the 100 s lifetime makes update report the particle dead.
    p.age = 99.9f;
    EXPECT_FALSE(p.update(0.1f));
}

TEST_F(EmitterUpdateTest, RingPoolNeverHandsOutALiveRecord)
{
    // Pool sizes are tried from one record upward. Step lengths cycle through seven values from
    // 0.013 to 0.091 s, so spawns and deaths fall at irregular times.
    for (uint32_t max : {1u, 2u, 3u, 7u, 64u}) {
        SCOPED_TRACE(max);
        Emitter emitter;
        start(emitter, "maxparticles=\"" + std::to_string(max) + "\" maxlifetime=\"1\"");
        math::setRandomSeed(max);
        for (int step = 0; step < 500; ++step) {
            emitter.update(0.013f * float(1 + step % 7));
            std::set<const Particle*> seen;
            // Each live pointer must be unique and must lie within the first 2 * max records of
            // the pool.
            for (uint32_t i = 0; i < emitter.liveCount; ++i) {
                EXPECT_TRUE(seen.insert(emitter.live[i]).second);
                EXPECT_GE(emitter.live[i], emitter.pool);
                EXPECT_LT(emitter.live[i], emitter.pool + 2 * max);
            }
            ASSERT_LE(emitter.liveCount, max);
        }
    }
}

TEST_F(EmitterUpdateTest, PrewarmReachesTheSteadyStateAndKeepsALimitedEmitterRunning)
{
    Emitter emitter;
    // flags 320 includes the 256 bit from the limited-duration test, so this emitter has a 2 s
    // run.
    start(emitter, "maxparticles=\"20\" maxlifetime=\"1\" flags=\"320\"");
    math::setRandomSeed(3);
    emitter.prewarm();
    EXPECT_GE(emitter.liveCount, 19u);
    EXPECT_EQ(emitter.active, 1);
    EXPECT_EQ(emitter.age, 0.0f);
    // Its full duration is still ahead of it.
    for (int i = 0; i < 16; ++i)
        emitter.update(0.125f);
    EXPECT_EQ(emitter.active, 1);
    emitter.update(0.125f);
    EXPECT_EQ(emitter.active, 0);

    Emitter idle;
    start(idle, "maxparticles=\"20\" maxlifetime=\"1\"");
    idle.active = 0;
    // An emitter that is not active prewarms to nothing.
    idle.prewarm();
    EXPECT_EQ(idle.liveCount, 0u);
}

TEST_F(EmitterUpdateTest, SixVerticesPerParticleFromItsCornersAndFrame)
{
    addAtlas(provider, "sparks");
    Emitter emitter;
    start(emitter,
          "maxparticles=\"4\" maxlifetime=\"10\" startradiusfrom=\"0.2\" startradiusto=\"0.2\" widthscale=\"2\" "
          "heightscale=\"1\" framesholder=\"sparks\" frame=\"1\"");
    emitter.position = {100.0f, 50.0f};
    emitter.spawn();
    emitter.spawn();
    emitter.live[1]->rotation = 1.5707964f;
    emitter.live[1]->frame = 77;  // not in the atlas: drawn as frame 0
    emitter.live[1]->colour = 0x80112233u;
    // A zero step moves nothing but still writes the vertices of both particles.
    emitter.update(0.0f);

    const video::Vertex* v = emitter.vertexBuffer->data();
    EXPECT_EQ(emitter.vertexBuffer->dirtyFirst(), 0);
    // Two particles with six vertices each make a dirty range of 0 to 12.
    EXPECT_EQ(emitter.vertexBuffer->dirtyLast(), 12);
    // 40 x 20 unrotated at (100, 50), frame 1 = texels 2..4 x 0..2 of 4 x 4.
    const float expected[6][4] = {
        {80, 60, 0.5f, 0.0f}, {80, 40, 0.5f, 0.5f}, {120, 60, 1.0f, 0.0f},
        {120, 60, 1.0f, 0.0f}, {80, 40, 0.5f, 0.5f}, {120, 40, 1.0f, 0.5f},
    };
    // The first three and the last three vertices form two triangles sharing the diagonal from
    // (-20, -10) to (+20, +10).
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]);
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]);
        EXPECT_EQ(v[k].z, 0.0f);
        EXPECT_EQ(v[k].colour, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v[k].u, expected[k][2]);
        EXPECT_FLOAT_EQ(v[k].v, expected[k][3]);
    }
    // A quarter turn: local (-20, +10) lands at (100 - 10, 50 - 20).
    EXPECT_NEAR(v[6].x, 90.0f, 1e-4f);
    EXPECT_NEAR(v[6].y, 30.0f, 1e-4f);
    // The second particle keeps its own colour. Frame 77 falls back to frame 0, whose u starts at
    // 0 and whose far corner is at (0.5, 0.5).
    EXPECT_EQ(v[6].colour, 0x80112233u);
    EXPECT_FLOAT_EQ(v[6].u, 0.0f);
    EXPECT_FLOAT_EQ(v[11].u, 0.5f);
    EXPECT_FLOAT_EQ(v[11].v, 0.5f);
}

TEST_F(EmitterUpdateTest, WithoutWidthScaleParticlesHaveNoWidth)
{
    addAtlas(provider, "sparks");
    Emitter emitter;
    // No widthscale attribute, so the width factor is zero.
    start(emitter, "maxparticles=\"1\" maxlifetime=\"10\" startradiusfrom=\"0.2\" startradiusto=\"0.2\" "
                   "heightscale=\"1\" framesholder=\"sparks\"");
    emitter.spawn();
    emitter.update(0.0f);
    const video::Vertex* v = emitter.vertexBuffer->data();
    // The left and right corners share x in both rows of the quad.
    EXPECT_EQ(v[0].x, v[2].x);
    EXPECT_EQ(v[1].x, v[5].x);
}

TEST_F(EmitterUpdateTest, RandomFramesComeFromTheAtlas)
{
    addAtlas(provider, "sparks");
    Emitter emitter;
    // flags 513 holds the burst bit 1, so all 64 particles spawn in this first update.
    start(emitter, "maxparticles=\"64\" maxlifetime=\"10\" flags=\"513\" framesholder=\"sparks\"");
    math::setRandomSeed(99);
    emitter.update(0.01f);
    ASSERT_EQ(emitter.liveCount, 64u);
    Draws draws(99);
    // The first particle takes four float draws before the raw one that picks its frame: the top
    // 16 bits of the state, modulo the atlas's 4 frames.
    for (int i = 0; i < 4; ++i)
        draws.next();
    EXPECT_EQ(emitter.live[0]->frame, (draws.nextRaw() >> 16) % 4);
    std::set<uint32_t> frames;
    for (uint32_t i = 0; i < emitter.liveCount; ++i)
        frames.insert(emitter.live[i]->frame);
    // Across 64 particles every one of the 4 frames should turn up.
    EXPECT_EQ(frames, (std::set<uint32_t>{0, 1, 2, 3}));
}

} // namespace
