// One firework of the show over a won level: a burst of rockets that fly
// outward, slow down, sink and leave fading trails, drawn as particles.
#pragma once

#include "engine/core/Vector2.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/Point.h"

#include <cstdint>

namespace ruvo {

class Fireworks : public velmara::particlesystem::Emitter {
public:
    static constexpr uint32_t kRocketCount = 18;
    static constexpr uint32_t kTrailLength = 32;
    // Each rocket's head and its trail points.
    static constexpr uint32_t kCapacity = 594;

    struct Rocket {
        velmara::Vector2 position = {0.0f, 0.0f};
        velmara::Vector2 direction = {0.0f, 0.0f};
        float age = 0.0f;       // seconds
        float speed = 0.0f;     // pixels per second
        float lifetime = 0.0f;  // seconds; a cleared rocket has none and stands still
        velmara::video::Point trail[kTrailLength] = {};
        // A trail point shows while its fade is above 0.
        float fades[kTrailLength] = {};
        uint32_t colour = 0;    // 0xAARRGGBB
    };

    Fireworks();

    // A new burst at (x, y) in the given colour.
    void launch(float x, float y, uint32_t colour);
    // Moves the rockets, fades the trails and writes their particles.
    void update(float dt) override;
    // Clears every rocket, so nothing is drawn until the next launch.
    void reset();

    Rocket rockets[kRocketCount];

private:
    static void step(Rocket& rocket, float dt);
    // The live particles for the rockets' heads and visible trail points.
    void fillParticles();
};

} // namespace ruvo
