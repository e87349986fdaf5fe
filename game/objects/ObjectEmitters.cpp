// Emitters kept by map objects.
#include "game/objects/ObjectEmitters.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"

namespace ruvo::emitters {

namespace {

constexpr uint32_t kRunAheadSteps = 256;

} // namespace

void runAhead(velmara::particlesystem::Emitter& emitter)
{
    // For example, a lifetime of 2 s gives a step of 4 / 256 = 0.015625 s, which adds up to 4 s.
    const float step = 2.0f * emitter.maxLifetime / float(kRunAheadSteps);
    // The negated test also rejects NaN as well as a zero or negative lifetime.
    if (!(step > 0.0f))
        return;
    for (uint32_t i = 0; i < kRunAheadSteps; ++i)
        emitter.update(step);
}

void moveTo(velmara::particlesystem::Emitter& emitter, const velmara::Vector2& to)
{
    const float dx = to.x - emitter.position.x;
    const float dy = to.y - emitter.position.y;
    // Only live particles are shifted, both their position and their spawn point, by the same
    // offset.
    for (uint32_t i = 0; i < emitter.liveCount; ++i) {
        velmara::particlesystem::Particle& particle = *emitter.live[i];
        particle.position = velmara::Vector2{particle.position.x + dx, particle.position.y + dy};
        particle.spawnPosition = velmara::Vector2{particle.spawnPosition.x + dx, particle.spawnPosition.y + dy};
    }
    emitter.position = to;
    // A step of no time writes the vertices where the particles are now.
    emitter.update(0.0f);
}

void draw(const velmara::particlesystem::Emitter& emitter)
{
    // Skipped without a renderer or without any live particles.
    if (emitter.liveCount != 0 && velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->drawEmitter(emitter);
}

void restart(velmara::particlesystem::Emitter& emitter)
{
    emitter.spawnAccumulator = 0.0f;
    emitter.age = 0.0f;
    // Clears the age and the spawn backlog, so the emitter begins as if new.
    emitter.active = 1;
}

void start(velmara::particlesystem::Emitter& emitter)
{
    restart(emitter);
    // The prewarm runs after the restart, so it starts from age zero.
    if ((emitter.flags & velmara::particlesystem::Emitter::kPrewarm) != 0)
        emitter.prewarm();
}

} // namespace ruvo::emitters
