// A vertical scroll bar: a track and a thumb that the left button drags
// between two points.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace velmara::ui {

class Scrollbar : public Widget {
public:
    struct FloatPoint {
        float x;
        float y;
    };

    // Frame and colour slots, enabled look first in each pair.
    static constexpr uint32_t TRACK = 0;
    static constexpr uint32_t THUMB = 2;
    static constexpr uint32_t SLOT_COUNT = 4;

    explicit Scrollbar(video::TextureAtlas* atlas);
    ~Scrollbar() override;

    // As the slider, along y between the thumb's start and end points.
    void update(float dt, Point cursor) override;
    void draw() override;
    void updateAppearance() override;

    void setFrame(uint32_t frame, bool forEnabledLook, bool ofTrack);
    // Relative to the scroll bar's position; end false: the start point.
    void setThumbPoint(Point point, bool end);
    // Held within 0..1; event 4 when it moved by more than the float
    // epsilon. NaN changes nothing.
    void setValue(float newValue);

    uint32_t look() const { return enabled ? 0 : 1; }

    video::Sprite track;
    video::Sprite thumb;
    uint32_t frames[SLOT_COUNT] = {0, 0, 0, 0};
    uint32_t colors[SLOT_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint8_t dragging = 0;
    Point dragOffset{0, 0};
    float value = 0.0f;
    FloatPoint thumbStart{0.0f, 0.0f};
    FloatPoint thumbEnd{0.0f, 0.0f};

private:
    void handleInput(Point cursor);

    uint32_t m_shownLook = 0;
};

} // namespace velmara::ui
