// Particle birth, motion and corners.
#include "engine/particlesystem/Particle.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/particlesystem/ParticleController.h"

namespace velmara::particlesystem {

void Particle::init(const Vector2& at, const Vector2& heading)
{
    // Flags and scales are copied at birth, while lifetime, max speed and controllers are read
    // from the emitter on every update.
    flags = emitter->flags;
    colour = 0xFFFFFFFFu;
    frame = 0;
    spawnPosition = at;
    position = at;
    direction = heading;
    // With startSizeFrom 4, startSizeTo 8 and a random value of 0.5, size is 6.
    size = emitter->startSizeFrom + math::randomFloat() * (emitter->startSizeTo - emitter->startSizeFrom);
    startSize = size;
    speed = emitter->startSpeedFrom + math::randomFloat() * (emitter->startSpeedTo - emitter->startSpeedFrom);
    startSpeed = speed;
    widthScale = emitter->widthScale;
    heightScale = emitter->heightScale;
    age = 0.0f;
    rotation = 0.0f;
    animationTime = 0.0f;
}

bool Particle::update(float dt)
{
    age += dt;
    // The negated < also ends the particle on a NaN age or lifetime. A lifetime of 0 ends it on
    // the first update with a non-negative dt.
    if (!(age < emitter->maxLifetime))
        return false;
    // Controllers run before the move, so speed and direction they set this frame are used in the
    // step below.
    for (uint32_t i = 0; i < emitter->controllerCount; ++i)
        emitter->controllers[i]->apply(*this, dt);

    Vector2 step = {speed * direction.x * dt, speed * direction.y * dt};
    const float lengthSquared = step.x * step.x + step.y * step.y;
    // The engine's fast square root: the limit below is exact to about 1e-5.
    const float length = math::sqrtOfFloat(lengthSquared);
    const float limit = emitter->maxSpeed * dt;
    // With speed 300, direction (1, 0) and dt 0.1 the step is 30. With maxSpeed 200 the limit is
    // 20, so the step is scaled by 2/3. Direction is not normalised, so the step can exceed
    // speed·dt before this cap.
    if (length > limit) {
        const float factor = limit / length;
        step.x *= factor;
        step.y *= factor;
    }
    position.x += step.x;
    position.y += step.y;
    return true;
}

void Particle::getCorners(Vector2 corners[4]) const
{
    const float halfWidth = size * widthScale * 0.5f;
    const float halfHeight = size * heightScale * 0.5f;
    const Vector2 local[4] = {
        {-halfWidth, +halfHeight},
        {-halfWidth, -halfHeight},
        {+halfWidth, +halfHeight},
        {+halfWidth, -halfHeight},
    };
    float sine;
    float cosine;
    math::sinCos(rotation, &sine, &cosine);
    for (int i = 0; i < 4; ++i) {
        // The 2D rotation by rotation radians, then a shift to the position.
        corners[i].x = local[i].x * cosine - local[i].y * sine + position.x;
        corners[i].y = local[i].x * sine + local[i].y * cosine + position.y;
    }
}

} // namespace velmara::particlesystem
