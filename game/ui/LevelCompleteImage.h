// The picture shown when a level is won.
#pragma once

#include "engine/video/Sprite.h"

namespace ruvo {

class LevelCompleteImage : public velmara::video::Sprite {
public:
    LevelCompleteImage() : Sprite(nullptr) { alpha = 0; }

    // Counts the timer down over the settings' "complette_level" time and
    // grows and fades the picture in over the first fifth and out over the
    // last tenth.
    void update(float dt);
    // A timer above 0.8 becomes (t - 0.8) x 0.5; else one above 0.1
    // becomes 0.1.
    void hurry();
    void draw() {}

    // 1 when the picture starts, down to 0; below 0 once it has finished.
    float timer = 0.0f;
};

extern LevelCompleteImage* g_levelCompleteImage;

} // namespace ruvo
