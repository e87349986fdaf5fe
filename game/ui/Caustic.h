// Shimmering light on water: tiles of an animated caustic texture cover a
// screen rectangle, shaped and faded by a mask spread once over all of it.
#pragma once

#include "engine/video/Quad.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class Caustic {
public:
    // Tile width at scale 1; the tile height is three quarters of it.
    static constexpr int32_t kTileWidth = 448;
    static constexpr float kFramesPerSecond = 15.0f;

    // On "interface/map_caustic.tai"; the rectangle empty, time 0, scale 1.
    Caustic();
    // On the atlas given (owned from now on; null draws nothing).
    explicit Caustic(velmara::video::TextureAtlas* atlas);
    ~Caustic();
    Caustic(const Caustic&) = delete;
    Caustic& operator=(const Caustic&) = delete;

    // Runs the animation clock.
    void advance(float dt);
    // White corners of alpha x 255, truncated and held within 0..255.
    void setAlpha(float alpha);
    // All four corner colours at once (ARGB).
    void setColor(uint32_t color);
    // Owned from now on; the previous mask is deleted.
    void setMask(velmara::video::TextureAtlas* mask);
    // Screen pixels; a rectangle without width or height draws nothing.
    void setRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void setScale(float tileScale) { scale = tileScale; }
    void setBlendMode(uint32_t mode) { blendMode = mode; }

    // One two-texture quad per tile, row by row; the tiles at the right and
    // bottom edges are cut, showing the matching part of the frame.
    void draw();
    // Deletes the caustic atlas and the mask.
    void release();

    // The atlas frame shown at the current time, or -1 without frames.
    int32_t currentFrame() const;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t blendMode = 2;
    float time = 0.0f;
    float scale = 1.0f;
    velmara::video::Quad quad{};
};

} // namespace ruvo
