// A picture: one frame of an atlas with an enabled and a disabled look.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace velmara::ui {

class Image : public Widget {
public:
    // Takes the size of the atlas's first frame at once.
    explicit Image(video::TextureAtlas* atlas);
    ~Image() override;

    void update(float dt, Point cursor) override;
    void draw() override;
    void updateAppearance() override;

    uint32_t look() const { return enabled ? 0 : 1; }

    video::Sprite sprite;
    uint32_t frames[2] = {0, 0};  // enabled, disabled
    uint32_t colors[2] = {0xFFFFFFFF, 0xFFFFFFFF};
};

} // namespace velmara::ui
