// The full-screen logos of screen state 1: each fades in from black, holds,
// fades out to black, and may be skipped with a click or Escape; after the
// last one the main menu is requested.
#pragma once

#include "engine/video/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class SplashLogo : public velmara::video::Sprite {
public:
    // Takes over the atlas.
    explicit SplashLogo(velmara::video::TextureAtlas* atlas);
    ~SplashLogo();
    SplashLogo(const SplashLogo&) = delete;
    SplashLogo& operator=(const SplashLogo&) = delete;

    // Advances the time; while the logo may still be skipped, a left click
    // or Escape of this frame skips it and is taken out of the queue.
    void update(float seconds);
    // Fading in, the fade-out starts at the opacity reached; while shown,
    // the fade-out starts now; fading out, nothing changes.
    void skip();
    bool isFinished() const { return time >= duration + 1.0f; }
    void restart() { time = -1.0f; }
    // Over a screen (the current render target) of that size.
    void draw(int32_t screenWidth, int32_t screenHeight);

    uint32_t backColor = 0xFF000000;  // always opaque
    bool stretch = false;
    float duration = 1.0f;  // never negative
    bool skippable = true;
    // -1..0 fading in, 0..duration shown, then fading out for 1 s.
    float time = -1.0f;

private:
    velmara::video::TextureAtlas* m_atlas;
};

class SplashShower {
public:
    // Reads "logos/logos.xml" and starts the first logo.
    SplashShower();
    // The logos of a list text, for a list read elsewhere.
    SplashShower(const char* text, size_t length);
    ~SplashShower();
    SplashShower(const SplashShower&) = delete;
    SplashShower& operator=(const SplashShower&) = delete;

    // False, and no logo, when the list does not parse; a logo whose atlas
    // does not load is left out.
    bool scanXML(const char* text, size_t length);
    void update(float seconds);
    void draw();

    std::vector<SplashLogo*> logos;
    size_t current = 0;

private:
    void start();
};

extern SplashShower* g_splashShower;

} // namespace ruvo
