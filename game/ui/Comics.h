// The comics player between levels.
#pragma once

#include "engine/core/String.h"
#include "game/level/Level.h"

#include <cstdint>

namespace ruvo {

class Comics {
public:
    // False when the comics file is not found.
    bool load(const velmara::String& path);
    // The next frame; past the last frame the comics has ended.
    void advance();
    void update(float seconds);
    void draw() {}
    void stop() { stopped = true; }

    // The camera record of the current frame, for the drawing origin.
    LevelCamera camera{0.0f, 0.0f};
    uint32_t frameCount = 0;
    uint32_t frame = 0;
    bool started = false;
    bool ended = false;
    bool stopped = false;
};

extern Comics* g_comics;

} // namespace ruvo
