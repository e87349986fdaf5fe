// The picture played when a level is won: it grows and fades in, stands,
// and shrinks and fades out, centred on the target.
#pragma once

#include "engine/video/Sprite.h"

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelCompleteImage {
public:
    // The picture "localized/level_complette.png", pivot at its middle;
    // with the timer at 0 and alpha 0 nothing shows.
    LevelCompleteImage();
    // On the atlas given (owned from now on; null shows nothing).
    explicit LevelCompleteImage(velmara::video::TextureAtlas* atlas);
    ~LevelCompleteImage();
    LevelCompleteImage(const LevelCompleteImage&) = delete;
    LevelCompleteImage& operator=(const LevelCompleteImage&) = delete;

    // Counts the timer down over the settings' "complette_level" time and
    // grows and fades the picture in over the first fifth and out over the
    // last tenth.
    void update(float dt);
    // A click: a timer above 0.8 becomes (t - 0.8) x 0.5, else one above
    // 0.1 becomes 0.1, so the picture jumps into its fade-out.
    void hurry();
    // At the centre of the current render target while the timer runs.
    void draw();

    // 1 when the picture starts, down to 0; below 0 once it has finished.
    float timer = 0.0f;
    velmara::video::Sprite sprite;

private:
    velmara::video::TextureAtlas* m_atlas = nullptr;
};

extern LevelCompleteImage* g_levelCompleteImage;

} // namespace ruvo
