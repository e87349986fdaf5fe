// The flying enemy of the map. For now it hovers where it appeared; the
// flight, the strikes and the fading come with the ghost itself.
#pragma once

#include "game/objects/LevelUnit.h"

#include <cstdint>

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class LevelGhost : public LevelUnit {
public:
    explicit LevelGhost(uint32_t cell = 0);
    ~LevelGhost() override;

    void update(float seconds);
    void draw();

    // Owned; null until the ghost has its animations.
    velmara::video::Sprite* sprite = nullptr;
    uint32_t health = 1;
};

} // namespace ruvo
