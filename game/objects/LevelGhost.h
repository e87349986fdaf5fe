// The flying enemy of the map. For now it hovers where it appeared; the
// flight, the strikes and the fading come with the ghost itself.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace ruvo {

class LevelGhost : public LevelUnit {
public:
    explicit LevelGhost(uint32_t cell = 0);

    void update(float seconds);
    void draw();
    // Whether a kick can reach the ghost now.
    bool isHittable() const;
    // Whether the map point lies within the ghost's bound radius.
    bool hitTest(const LevelPoint& point) const;
    // Takes that many lives, leaving 0 when they do not cover it.
    void applyDamage(uint32_t amount, bool quiet);

    uint32_t health = 1;
};

} // namespace ruvo
