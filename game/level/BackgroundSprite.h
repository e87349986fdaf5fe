// One picture of the level file's "sprite" elements: drawn in one pass, at
// a cell for the objects pass, its opacity pulsing between two values.
#pragma once

#include <cstdint>

namespace velmara::video {
class Sprite;
}

namespace ruvo {

struct BackgroundSprite {
    // Owned; null when the atlas did not load.
    velmara::video::Sprite* sprite = nullptr;
    int32_t frame = 0;
    // One of the pass bits 1 .. 64.
    int32_t pass = 1;
    // The cell at which a record of the objects pass is drawn.
    int32_t position = 0;
    float minAlpha = 0.0f;
    float maxAlpha = 0.0f;
    float alphaSpeed = 0.0f;
    float phase = 0.0f;
};

} // namespace ruvo
