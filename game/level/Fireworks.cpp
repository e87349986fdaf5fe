// A burst of the fireworks: its launch, the rockets' flight and the particles
// of their heads and trails.
#include "game/level/Fireworks.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/video/TextureAtlas.h"

#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

// 20 degrees: the step between the rockets of a burst.
constexpr float kDirectionStep = 0.34906587f;
// A rocket flies and writes trail points for two seconds; after that only its trail keeps fading.
constexpr float kRocketLifetime = 2.0f;
// The glow's width in pixels: a flying head, and a trail point at full fade
// (the trail narrows as it fades).
constexpr float kHeadSize = 12.0f;
constexpr float kTrailSizeMin = 4.0f;
constexpr float kTrailSizeFull = 10.0f;

// Replaces the top byte of a 0xAARRGGBB colour with the opacity as an alpha byte, keeping red,
// green and blue.
uint32_t withAlpha(uint32_t colour, float opacity)
{
    uint8_t alpha = 0;
    velmara::setByteAlpha(alpha, opacity);
    return uint32_t(alpha) << 24 | (colour & 0x00FFFFFFu);
}

} // namespace

Fireworks::Fireworks()
{
    maxParticles = kCapacity;
    // Never spawns by itself: the rockets place every particle.
    maxLifetime = 86400.0f;
    flags = kAdditive;
    widthScale = 1.0f;
    heightScale = 1.0f;
    prepare();
    spawnInterval = 0.01f;
    setAtlas(velmara::video::loadAtlas("particles/particle.dds"), 0);
}

void Fireworks::launch(float x, float y, uint32_t colour)
{
    age = 0.0f;
    spawnAccumulator = 0.0f;
    active = 1;
    update(0.02f);
    // Turns the whole burst by up to a quarter step either way (about ±5 degrees), so successive
    // bursts do not point alike.
    const float baseAngle = (0.25f - 0.5f * velmara::math::randomFloat()) * kDirectionStep;
    for (uint32_t i = 0; i < kRocketCount; ++i) {
        Rocket& rocket = rockets[i];
        rocket = Rocket{};
        rocket.speed = 120.0f + 60.0f * velmara::math::randomFloat();
        rocket.lifetime = kRocketLifetime;
        // Rocket i points at i × 20 degrees plus up to ±2.5 degrees of jitter; 18 rockets 20
        // degrees apart fill the full circle.
        const float angle =
            (float(i) + 0.125f - 0.25f * velmara::math::randomFloat()) * kDirectionStep + baseAngle;
        velmara::math::sinCos(angle, &rocket.direction.y, &rocket.direction.x);
        rocket.position = {x, y};
        for (velmara::video::Point& point : rocket.trail)
            point = {int32_t(x), int32_t(y)};
        rocket.colour = colour;
    }
}

void Fireworks::step(Rocket& rocket, float dt)
{
    if (rocket.age < rocket.lifetime) {
        // t runs from 0 at launch toward 1 at the end of life and the speed falls linearly with
        // it: speed 150 at age 1 of 2 gives t 0.5 and 75 pixels per second.
        const float t = std::clamp(rocket.age / rocket.lifetime, 0.0f, 1.0f);
        const float v = rocket.speed * (1.0f - t);
        rocket.position.x += rocket.direction.x * v * dt;
        rocket.position.y += rocket.direction.y * v * dt;
        // The slot follows age: at age 1 of 2, trunc(0.5 × 31) = 15; a slot is rewritten every
        // step while t stays in its band, so it ends holding that band's last position.
        const uint32_t index = uint32_t(std::trunc(t * float(kTrailLength - 1)));
        rocket.trail[index] = {int32_t(rocket.position.x), int32_t(rocket.position.y)};
        // A fresh point starts at fade 1 at launch and 0.75 at mid-flight; every fade drops by one
        // per second, so later points vanish sooner.
        rocket.fades[index] = 0.5f + 0.5f * (1.0f - t);
        // Sinks as it slows.
        rocket.direction.y += 0.5f * dt;
    }
    for (float& fade : rocket.fades)
        fade -= dt;
    rocket.age += dt;
}

void Fireworks::update(float dt)
{
    for (Rocket& rocket : rockets)
        step(rocket, dt);
    // No base Emitter::update call here: every particle is placed by fillParticles, after which
    // writeVertices runs on that list.
    fillParticles();
    writeVertices();
}

void Fireworks::fillParticles()
{
    liveCount = 0;
    if (!pool)
        return;
    // No bound check on liveCount: at most one head and 32 trail points per rocket, 18 × 33 = 594,
    // exactly kCapacity, the maxParticles set in the constructor.
    auto add = [this](float x, float y, float size, uint32_t colour) {
        velmara::particlesystem::Particle& particle = pool[liveCount];
        particle = {};
        particle.emitter = this;
        particle.flags = flags;
        particle.colour = colour;
        particle.position = {x, y};
        particle.spawnPosition = particle.position;
        particle.size = size;
        particle.startSize = size;
        particle.widthScale = 1.0f;
        particle.heightScale = 1.0f;
        live[liveCount++] = &particle;
    };
    for (const Rocket& rocket : rockets) {
        if (rocket.age < rocket.lifetime)
            add(rocket.position.x, rocket.position.y, kHeadSize, rocket.colour | 0xFF000000u);
        for (uint32_t i = 0; i < kTrailLength; ++i) {
            const float fade = std::min(rocket.fades[i], 1.0f);
            // A point faded below one alpha step is not worth a particle.
            if (fade * 255.0f < 1.0f)
                continue;
            // A point at fade 0.5 is 4 + 6 × 0.5 = 7 pixels wide.
            const float size = kTrailSizeMin + (kTrailSizeFull - kTrailSizeMin) * fade;
            add(float(rocket.trail[i].x), float(rocket.trail[i].y), size, withAlpha(rocket.colour, fade));
        }
    }
}

void Fireworks::reset()
{
    for (Rocket& rocket : rockets)
        rocket = Rocket{};
    liveCount = 0;
    active = 0;
    age = 0.0f;
}

} // namespace ruvo
