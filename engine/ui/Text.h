// A text: a word-wrapped label laid out in the box of the widget's size.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/video/TextLabel.h"

#include <cstdint>

namespace velmara::video {
class Font;
}

namespace velmara::ui {

class Text : public Widget {
public:
    explicit Text(video::Font* font);
    ~Text() override;

    // Lays the label out again only when its box, its colour or its text
    // changed.
    void update(float dt, Point cursor) override;
    void draw() override;

    uint32_t look() const { return enabled ? 0 : 1; }

    video::TextLabel label;
    uint32_t colors[2] = {0xFFFFFFFF, 0xFFFFFFFF};  // enabled, disabled
};

} // namespace velmara::ui
