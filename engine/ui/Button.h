// A push button: a body sprite with four looks and an optional caption,
// reporting a click when the left button is released over it.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace velmara::video {
class Font;
class TextLabel;
class TextureAtlas;
}

namespace velmara::ui {

class Button : public Widget {
public:
    static constexpr uint32_t LOOK_NORMAL = 0;
    static constexpr uint32_t LOOK_HOVER = 1;
    static constexpr uint32_t LOOK_PRESSED = 2;
    static constexpr uint32_t LOOK_DISABLED = 3;
    static constexpr uint32_t LOOK_COUNT = 4;
    // Centred both ways in the button's box.
    static constexpr uint32_t CAPTION_ALIGNMENT = 0x44;

    // font null: no caption.
    Button(video::TextureAtlas* atlas, video::Font* font);
    ~Button() override;

    // A press over the button is taken so that nothing under it acts on it;
    // the release over it is taken and reported as a click (event 1).
    void update(float dt, Point cursor) override;
    void draw() override;
    void updateAppearance() override;

    // Looks outside 0..3 are ignored and read as 0.
    void setColor(uint32_t look, uint32_t color, bool ofCaption);
    uint32_t getColor(uint32_t look, bool ofCaption) const;
    void setFrame(uint32_t frame, uint32_t look);
    uint32_t getFrame(uint32_t look) const;

    // The state while enabled (normal for a state written out of range),
    // else the disabled look.
    uint32_t look() const { return !enabled ? LOOK_DISABLED : state < LOOK_COUNT ? state : LOOK_NORMAL; }

    video::Sprite body;
    video::TextLabel* caption = nullptr;
    uint32_t frames[LOOK_COUNT] = {0, 0, 0, 0};
    uint32_t colors[LOOK_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t captionColors[LOOK_COUNT] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t state = LOOK_NORMAL;  // 0 normal, 1 hover, 2 pressed

private:
    void handleInput(Point cursor);

    uint32_t m_shownLook = LOOK_NORMAL;
};

} // namespace velmara::ui
