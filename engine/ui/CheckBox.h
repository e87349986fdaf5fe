// A check box: a box and a mark shown while checked, toggled when the left
// button is released over it.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace velmara::ui {

class CheckBox : public Widget {
public:
    static constexpr uint32_t LOOK_NORMAL = 0;
    static constexpr uint32_t LOOK_HOVER = 1;
    static constexpr uint32_t LOOK_DISABLED = 2;
    static constexpr uint32_t LOOK_COUNT = 3;

    explicit CheckBox(video::TextureAtlas* atlas);
    ~CheckBox() override;

    // Emits event 3 before checked is inverted, so the window reads the new
    // value when it handles its queue after its update.
    void update(float dt, Point cursor) override;
    void draw() override;
    void updateAppearance() override;

    // Looks outside 0..2 are ignored and read as 0.
    void setFrame(uint32_t look, uint32_t frame, bool ofBox);
    uint32_t getFrame(uint32_t look, bool ofBox) const;
    uint32_t getColor(uint32_t look, bool ofBox) const;

    uint32_t look() const { return !enabled ? LOOK_DISABLED : state < LOOK_DISABLED ? state : LOOK_NORMAL; }

    video::Sprite box;
    video::Sprite mark;
    uint32_t boxFrames[LOOK_COUNT] = {0, 0, 0};
    uint32_t markFrames[LOOK_COUNT] = {0, 0, 0};
    uint32_t boxColors[LOOK_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t markColors[LOOK_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t state = LOOK_NORMAL;  // 0 normal, 1 hover
    uint8_t checked = 0;

private:
    void handleInput(Point cursor);

    uint32_t m_shownLook = LOOK_NORMAL;
};

} // namespace velmara::ui
