// The context button of level objects.
#include "game/ui/ContextButton.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/ObjectAtlases.h"

namespace ruvo {

namespace {

constexpr uint32_t kBaseFrame = 84;
constexpr uint32_t kIconFrame = 12;
constexpr uint32_t kIconBlend = 32;
constexpr uint32_t kNormalColour = 0xFFCFCFCF;
constexpr uint32_t kHoverColour = 0xFFFFFFFF;
constexpr uint32_t kPressedColour = 0xFF9F9F9F;
constexpr uint32_t kDisabledColour = 0xFFCFCFCF;

velmara::video::TextureAtlas* ingameAtlas()
{
    return objectAtlas("interface/ingame.tai");
}

} // namespace

uint32_t modulateColors(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF;
        const uint32_t y = (b >> shift) & 0xFF;
        uint32_t channel = ((x + 1) * (y + 1) - 1) >> 8;
        channel = channel > 255 ? 255 : channel;
        result |= channel << shift;
    }
    return result;
}

ContextButton::ContextButton() : base(ingameAtlas()), icon(ingameAtlas())
{
    base.setFrame(kBaseFrame);
    icon.setFrame(kIconFrame);
    icon.blendMode = kIconBlend;
    button = new velmara::ui::Button(ingameAtlas(), nullptr);
    button->setColor(velmara::ui::Button::LOOK_NORMAL, kNormalColour, false);
    button->setColor(velmara::ui::Button::LOOK_HOVER, kHoverColour, false);
    button->setColor(velmara::ui::Button::LOOK_PRESSED, kPressedColour, false);
    button->setColor(velmara::ui::Button::LOOK_DISABLED, kDisabledColour, false);
}

ContextButton::~ContextButton()
{
    button->release();
}

void ContextButton::init(ContextButton& record, uint32_t stateFrame, uint32_t disabledFrame, uint32_t first,
                         uint32_t second, uint32_t commandId)
{
    record.button->setFrame(stateFrame, velmara::ui::Button::LOOK_NORMAL);
    record.button->setFrame(stateFrame, velmara::ui::Button::LOOK_HOVER);
    record.button->setFrame(stateFrame, velmara::ui::Button::LOOK_PRESSED);
    record.button->setFrame(disabledFrame, velmara::ui::Button::LOOK_DISABLED);
    record.firstColour = first;
    record.secondColour = second;
    record.id = commandId;
    record.icon.color = first;
}

void ContextButton::setPosition(ContextButton& record, velmara::video::Point point)
{
    record.base.x = point.x;
    record.base.y = point.y;
    record.icon.x = point.x;
    record.icon.y = point.y;
    velmara::video::Point at{point.x + record.icon.offsetX, point.y + record.icon.offsetY};
    if (const velmara::video::AtlasFrame* frame = record.icon.currentFrame()) {
        at.x += frame->offsetX;
        at.y += frame->offsetY;
    }
    record.button->setPosition(at);
}

bool ContextButton::update(float dt, velmara::video::Point cursor)
{
    const uint32_t before = button->enabled ? button->state : velmara::ui::Button::LOOK_DISABLED;
    base.update(dt);
    icon.update(dt);
    button->update(dt, cursor);
    if (button->enabled)
        icon.color = modulateColors(firstColour, button->getColor(button->look(), false));
    else
        icon.color = modulateColors(secondColour, kDisabledColour);
    return before == velmara::ui::Button::LOOK_PRESSED && button->enabled &&
           button->state == velmara::ui::Button::LOOK_HOVER;
}

void ContextButton::draw()
{
    // The flat-coloured disc under the command's picture (whose backing is
    // see-through so that the disc shows), the rim over both: the order the
    // problem sign draws its button in. The picture stands on the disc's
    // point: the button widget's own place is where the cursor finds it,
    // in screen pixels and at its frame's corner, while a level object's
    // button is drawn on the scrolled map.
    velmara::ui::drawSprite(icon, nullptr);
    if (button->isVisible()) {
        button->body.x = icon.x;
        button->body.y = icon.y;
        velmara::ui::drawSprite(button->body, nullptr);
    }
    velmara::ui::drawSprite(base, nullptr);
}

} // namespace ruvo
