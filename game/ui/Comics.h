// The comics player: full-screen pictures shown one after another before
// the first level and between levels, each fading in from black with its
// subtitle and voice-over, over one piece of music, a click going on to
// the next.
#pragma once

#include "engine/core/FixedString.h"
#include "engine/core/String.h"
#include "engine/ui/Geometry.h"
#include "engine/video/TextLabel.h"

#include <cstdint>
#include <vector>

namespace velmara::sound {
class Instance;
}

namespace velmara::video {
class Sprite;
class TextureAtlas;
}

namespace ruvo {

class Comics {
public:
    static constexpr int32_t kPictureWidth = 1366;
    static constexpr float kMusicVolume = 0.4f;

    // One picture of the comics.
    struct Frame {
        velmara::video::TextureAtlas* atlas = nullptr;  // owned; null when the picture is missing
        velmara::video::Sprite* picture = nullptr;       // owned
        float camera = 0.0f;                             // where the view stands, 0..1 of the width
        float requestedCamera = 0.0f;                    // as the file asks
        // The picture's base name: names its subtitle key and voice-over.
        velmara::String base;
    };

    Comics();
    ~Comics();
    Comics(const Comics&) = delete;
    Comics& operator=(const Comics&) = delete;

    // Reads the comics file at path and shows its first picture. False for
    // an empty path, a file no provider has, bad XML, a root other than
    // "comics", no "name", a "music" without "filename", and a file with
    // no picture to show.
    bool load(const velmara::String& path);
    // Starts playback: the first picture's state, then the music from its
    // beginning, looping.
    void advance();
    void update(float dt);
    void draw();
    // Shows picture n; past the last one, the last one again with finished
    // set.
    void showFrame(uint32_t n);
    // Holds the current picture's view inside the picture's width.
    void clampCamera();
    // The drawing origin of the current picture: the view's left edge in
    // picture pixels.
    velmara::ui::Point cameraOffset() const;
    // Silences and frees everything it holds.
    void stop();

    // "cmx_" + base, and the voice-over's path.
    static velmara::String subtitleKey(const velmara::String& base);
    static velmara::String voicePath(const velmara::String& base);
    // The file name of a picture's path without its folder and extension.
    static velmara::String baseName(const velmara::String& image);

    velmara::FixedString<96> name;
    std::vector<Frame> frames;
    uint32_t current = 0;
    float fade = 0.0f;
    bool leaving = false;
    velmara::video::TextLabel subtitle;
    bool finished = false;
    velmara::sound::Instance* music = nullptr;
    velmara::sound::Instance* voice = nullptr;
    // Where the subtitle's line was laid out for; a new width lays it out
    // again.
    int32_t subtitleWidth = -1;
    // The band under the subtitle: its alpha this frame.
    uint8_t bandAlpha = 0;
};

extern Comics* g_comics;

} // namespace ruvo
