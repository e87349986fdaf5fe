// One bonus timer of the main bar: the icon of a running drop effect under
// a clock sweep of the time it has left.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::ui {
class Image;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class MiracleDropTimerShower : public velmara::ui::Widget {
public:
    // Both pictures draw from the atlas, which the owner keeps.
    explicit MiracleDropTimerShower(velmara::video::TextureAtlas* atlas);
    ~MiracleDropTimerShower() override;

    // The effect shown (0 none, 1 sandals, 2 cup of fertility, 3 scales,
    // 4 horn of plenty, 5 shield) and its two frames; the shower takes the
    // icon's size.
    void setKind(int32_t value);
    // Nothing for kind 0; else the icon, then the sweep from 12 o'clock
    // clockwise over the share of the time left.
    void draw() override;

    static uint32_t iconFrame(int32_t kind) { return 86 + 2 * static_cast<uint32_t>(kind); }
    static uint32_t sweepFrame(int32_t kind) { return 85 + 2 * static_cast<uint32_t>(kind); }

    int32_t kind = 0;
    // A child, held by the child list.
    velmara::ui::Image* icon = nullptr;
    velmara::video::Sprite sweep;
    // The share of the bonus time left, 0..1.
    float value = 0.0f;
};

} // namespace ruvo
