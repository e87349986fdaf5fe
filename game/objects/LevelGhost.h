// The flying enemy of the map. For now it hovers where it appeared; the
// flight, the strikes and the fading come with the ghost itself.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class GhostSpawnPlace;

class LevelGhost : public LevelUnit {
public:
    explicit LevelGhost(uint32_t cell = 0);
    ~LevelGhost() override;

    void update(float seconds);
    void draw();
    // Whether a kick can reach the ghost now.
    bool isHittable() const;
    // Whether the map point lies within the ghost's bound radius.
    bool hitTest(const LevelPoint& point) const;
    // Takes lives; the last ones kill the ghost (state 3). An ordinary hit
    // slows it, a quiet one does not.
    void applyDamage(uint32_t amount, bool quiet);

    // Owned; null until the ghost has its animations.
    velmara::video::Sprite* sprite = nullptr;
    uint32_t lives = 1;
    uint32_t state = 0;  // 3 dying, 4 fading
    float opacity = 0.125f;
    float appearFactor = 1.0f;
    // Seconds since the ghost came.
    float lifetime = 0.0f;
    // The place the ghost came from, not owned; null for none.
    GhostSpawnPlace* spawnPlace = nullptr;
};

} // namespace ruvo
