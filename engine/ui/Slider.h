// A horizontal slider: a track, a fill cut at the value and a thumb that
// the left button drags.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace velmara::ui {

class Slider : public Widget {
public:
    // Frame and colour slots, enabled look first in each pair.
    static constexpr uint32_t TRACK = 0;
    static constexpr uint32_t FILL = 2;
    static constexpr uint32_t THUMB = 4;
    static constexpr uint32_t SLOT_COUNT = 6;
    static constexpr uint32_t THUMB_FRAME = 14;

    explicit Slider(video::TextureAtlas* atlas);
    ~Slider() override;

    // Dragging runs from a left press on the thumb or inside the slider to
    // the left release anywhere (event 2); the value follows the cursor.
    void update(float dt, Point cursor) override;
    void draw() override;
    void updateAppearance() override;

    void setFrame(uint32_t frame, bool forEnabledLook, bool ofFill);
    void setThumbFrame(bool forEnabledLook);
    // Held within 0..1; event 4 when it moved by more than the float
    // epsilon. NaN changes nothing.
    void setValue(float newValue);

    // 0 enabled, 1 disabled: added to a slot.
    uint32_t look() const { return enabled ? 0 : 1; }

    video::Sprite track;
    video::Sprite fill;
    video::Sprite thumb;
    uint32_t frames[SLOT_COUNT] = {0, 0, 0, 0, 0, 0};
    uint32_t colors[SLOT_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint8_t dragging = 0;
    Point dragOffset{0, 0};
    float value = 0.0f;

private:
    void handleInput(Point cursor);

    uint32_t m_shownLook = 0;
};

} // namespace velmara::ui
