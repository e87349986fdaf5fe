// A progress bar: one frame shown in the part that its value covers, from
// one of four edges.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace velmara::ui {

class Progess : public Widget {
public:
    // Where the shown part starts.
    static constexpr uint32_t FROM_LEFT = 0;
    static constexpr uint32_t FROM_RIGHT = 1;
    static constexpr uint32_t FROM_TOP = 2;
    static constexpr uint32_t FROM_BOTTOM = 3;

    explicit Progess(video::TextureAtlas* atlas);
    ~Progess() override;

    void update(float dt, Point cursor) override;
    // A value outside 0..1 (the owner writes it directly) is drawn as the
    // nearest end.
    void draw() override;
    void updateAppearance() override;

    uint32_t look() const { return enabled ? 0 : 1; }

    video::Sprite bar;
    uint32_t frames[2] = {0, 0};  // enabled, disabled
    float value = 0.0f;
    uint32_t direction = FROM_LEFT;
};

} // namespace velmara::ui
