// The round button that a level object shows next to itself: a back, an
// icon for the command, and the button that takes the click.
#pragma once

#include "engine/ui/Button.h"
#include "engine/video/Sprite.h"

#include <cstdint>

namespace ruvo {

// Each 8-bit channel of the result is ((a + 1) x (b + 1) - 1) >> 8 of the
// two colours' channels.
uint32_t modulateColors(uint32_t a, uint32_t b);

class ContextButton {
public:
    ContextButton();
    ~ContextButton();
    ContextButton(const ContextButton&) = delete;
    ContextButton& operator=(const ContextButton&) = delete;

    // The button's frames and the icon's two colours (enabled, disabled);
    // id is the owner's command.
    static void init(ContextButton& record, uint32_t stateFrame, uint32_t disabledFrame, uint32_t firstColour,
                     uint32_t secondColour, uint32_t id);
    // Back and icon at the point; the button where the icon's frame lies.
    static void setPosition(ContextButton& record, velmara::video::Point point);

    // True when the button was pressed and is now released over it.
    bool update(float dt, velmara::video::Point cursor);
    void draw();

    velmara::video::Sprite base;
    velmara::video::Sprite icon;
    velmara::ui::Button* button = nullptr;  // owned
    uint32_t firstColour = 0xFFFFFFFF;
    uint32_t secondColour = 0xFFFFFFFF;
    uint32_t id = 0;
};

} // namespace ruvo
