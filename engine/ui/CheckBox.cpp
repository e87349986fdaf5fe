// Check boxes.
#include "engine/ui/CheckBox.h"

#include "engine/ui/Drawing.h"
#include "engine/ui/MouseEvents.h"

namespace velmara::ui {

// The box and the mark draw from the same atlas.
CheckBox::CheckBox(video::TextureAtlas* atlas) : box(atlas), mark(atlas) {}

CheckBox::~CheckBox() = default;

void CheckBox::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    // As with buttons, this catches a change of enabled made directly on the field.
    if (look() != m_shownLook)
        updateAppearance();
    if (enabled)
        handleInput(cursor);
    Widget::update(dt, cursor);
    // The box and the mark share one alpha, taken from the widget's effective alpha.
    const uint8_t alphaValue = alphaByte(getEffectiveAlpha());
    box.alpha = alphaValue;
    mark.alpha = alphaValue;
    box.update(dt);
    mark.update(dt);
}

void CheckBox::handleInput(Point cursor)
{
    const Point local = subtractPoints(cursor, position);
    uint32_t next = LOOK_NORMAL;
    if (isInside(local)) {
        // As with buttons, the press over the box is the box's.
        takeButtonEvent(LEFT_PRESS);
        // A release over the box toggles it even when the press began elsewhere.
        if (takeButtonEvent(LEFT_RELEASE)) {
            onEvent(EVENT_TOGGLED, nullptr);
            checked = checked ? 0 : 1;
        }
        // There is no pressed look: a cursor over the box shows hover, including on the frame it
        // toggles.
        next = LOOK_HOVER;
    }
    if (next != state) {
        state = next;
        updateAppearance();
    }
}

void CheckBox::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    box.x = at.x;
    box.y = at.y;
    drawSprite(box, nullptr);
    // The mark is drawn at the box's position, over it, only while checked.
    if (checked) {
        mark.x = at.x;
        mark.y = at.y;
        drawSprite(mark, nullptr);
    }
    Widget::draw();
}

void CheckBox::updateAppearance()
{
    const uint32_t shown = look();
    box.setFrame(boxFrames[shown]);
    mark.setFrame(markFrames[shown]);
    box.color = boxColors[shown];
    mark.color = markColors[shown];
    // The widget's size comes from the box frame alone; the mark plays no part in it.
    takeFrameSize(box, size);
    m_shownLook = shown;
}

void CheckBox::setFrame(uint32_t look, uint32_t frame, bool ofBox)
{
    if (look >= LOOK_COUNT)
        return;
    (ofBox ? boxFrames : markFrames)[look] = frame;
    updateAppearance();
}

uint32_t CheckBox::getFrame(uint32_t look, bool ofBox) const
{
    // Out-of-range looks read as frame 0, and getColor reads them as colour 0.
    return look < LOOK_COUNT ? (ofBox ? boxFrames : markFrames)[look] : 0;
}

uint32_t CheckBox::getColor(uint32_t look, bool ofBox) const
{
    return look < LOOK_COUNT ? (ofBox ? boxColors : markColors)[look] : 0;
}

} // namespace velmara::ui
