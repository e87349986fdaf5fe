// Emitter life: spawning, the update step, prewarming and clearing.
#include "engine/particlesystem/Emitter.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/particlesystem/ParticleController.h"
#include "engine/video/IDriver.h"
#include "engine/video/VertexBuffer.h"

#include <cmath>
#include <new>

namespace velmara::particlesystem {

Emitter::Emitter() = default;

Emitter::~Emitter()
{
    // Deletes the controllers and releases the vertex buffer before the pool is freed.
    clear();
    freePool();
}

void Emitter::freePool()
{
    delete[] pool;
    pool = nullptr;
    // Without a pool nothing may spawn, whatever an earlier load set.
    maxParticles = 0;
    spawnInterval = 0.0f;
    spawnAccumulator = 0.0f;
    ringIndex = 0;
    liveCount = 0;
}

bool Emitter::prepare()
{
    // The pool holds 2 * maxParticles records and live holds maxParticles pointers, so both follow
    // this cap.
    if (maxParticles > kMaxLive)
        maxParticles = kMaxLive;
    if (maxParticles > 0) {
        pool = new (std::nothrow) Particle[2 * maxParticles];
        if (!pool)
            return false;
    }
    ringIndex = 0;
    spawnAccumulator = 0.0f;
    // Spawns are spread so that a full set comes out over one lifetime. With maxLifetime 2.0 and
    // maxParticles 9, the interval is 0.2.
    spawnInterval = maxLifetime / float(maxParticles + 1);
    if (maxParticles > 0) {
        // Six vertices for each particle.
        vertexBuffer = new (std::nothrow) video::VertexBuffer(maxParticles * 6, true);
        if (!vertexBuffer)
            return false;
        if (video::g_driver)
            video::g_driver->registerVertexBuffer(vertexBuffer);
    }
    return true;
}

void Emitter::update(float dt)
{
    // An emitter with no particles, no interval or no records neither steps nor draws.
    if (maxParticles == 0 || !(spawnInterval > 0.0f) || !(pool || sharedPool))
        return;
    if (dt > 0.0f) {
        if (active && (flags & kBurst)) {
            // A burst fills every free place in one frame and then stops.
            while (liveCount < maxParticles)
                spawn();
            active = 0;
        } else if (active) {
            spawnAccumulator += dt;
            // Strictly greater: with dt 0.5 and interval 0.2, two spawn and 0.1 carries over.
            while (spawnAccumulator > spawnInterval && liveCount < maxParticles) {
                spawn();
                spawnAccumulator -= spawnInterval;
            }
            // A full emitter keeps no backlog, so particles that die do not cause a burst of
            // refills later.
            if (liveCount == maxParticles)
                spawnAccumulator = 0.0f;
            if (flags & kLimitedDuration) {
                age += dt;
                // A limited emitter stops after twice its max lifetime and resets age, so it can
                // be started again.
                if (age > 2.0f * maxLifetime) {
                    active = 0;
                    spawnAccumulator = 0.0f;
                    age = 0.0f;
                }
            }
        }
        // From the last to the first, so the live particle moved into a
        // dead one's slot has had its step already.
        for (uint32_t i = liveCount; i-- > 0;) {
            if (!live[i]->update(dt)) {
                live[i] = live[liveCount - 1];
                --liveCount;
            }
        }
    }
    // Runs even when dt is 0 or less, so a paused emitter still refreshes its vertices.
    writeVertices();
}

void Emitter::spawn()
{
    Particle* records = sharedPool ? sharedPool : pool;
    if (!records || liveCount >= maxParticles)
        return;
    const float r1 = math::randomFloat();
    const float r2 = math::randomFloat();
    // A random point in a width by height box centred on position; r2 drives x and r1 drives y.
    const Vector2 at = {position.x + (r2 - 0.5f) * width, position.y + (r1 - 0.5f) * height};

    // The heading starts straight up in screen coordinates and is turned by the angle.
    Vector2 heading = {0.0f, -1.0f};
    float angle = directionAngle;
    if (std::fabs(startDirectionSpread) > math::kEpsilon)
        angle = directionAngle + (2.0f * math::randomFloat() - 1.0f) * startDirectionSpread;
    if (std::fabs(angle) > math::kEpsilon)
        Vector2::rotate(heading, angle);

    if (ringIndex >= 2 * maxParticles)
        ringIndex = 0;
    Particle& particle = records[ringIndex];
    // The ring cycles through all 2 * maxParticles records before any is reused.
    ringIndex = ringIndex + 1 == 2 * maxParticles ? 0 : ringIndex + 1;

    particle.emitter = this;
    particle.init(at, heading);
    particle.frame = frameIndex;
    if (flags & kRandomRotation)
        particle.rotation = math::randomFloat() * 6.2831855f;
    if ((flags & kRandomFrame) && atlas)
        particle.frame = math::randomInt(atlasFrameCount());
    live[liveCount++] = &particle;
}

void Emitter::prewarm()
{
    if (!active)
        return;
    // 256 equal steps over twice the max lifetime: every particle of the
    // steady state is alive at the end. The steps are simulated time, so
    // they do not count against a limited duration.
    const float step = 2.0f * maxLifetime / 256.0f;
    const float startAge = age;
    for (int i = 0; i < 256; ++i) {
        // age is restored before every step, so a limited emitter cannot stop during prewarm.
        age = startAge;
        update(step);
    }
    age = startAge;
}

bool Emitter::addController(ParticleController* controller)
{
    // Returns false when the controller is null or the list is full. On success the emitter owns
    // the controller, and clear deletes it.
    if (!controller || controllerCount >= kMaxControllers)
        return false;
    controllers[controllerCount++] = controller;
    return true;
}

void Emitter::clear()
{
    // Only the live list is emptied; the pool and active stay as they are.
    liveCount = 0;
    for (uint32_t i = 0; i < controllerCount; ++i) {
        delete controllers[i];
        controllers[i] = nullptr;
    }
    controllerCount = 0;
    flags = 0;
    maxLifetime = 0.0f;
    maxSpeed = 0.0f;
    startSpeedFrom = 0.0f;
    startSpeedTo = 0.0f;
    startSizeFrom = 0.0f;
    startSizeTo = 0.0f;
    startDirectionSpread = 0.0f;
    widthScale = 1.0f;
    heightScale = 1.0f;
    if (vertexBuffer) {
        if (video::g_driver)
            video::g_driver->unregisterVertexBuffer(vertexBuffer);
        vertexBuffer->release();
        vertexBuffer = nullptr;
    }
    setAtlas(nullptr, 0);
}

} // namespace velmara::particlesystem
