// Push buttons.
#include "engine/ui/Button.h"

#include "engine/input/Mouse.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/TextLabel.h"

namespace velmara::ui {

// The body sprite takes the atlas; a caption label is created only when a font is given.
Button::Button(video::TextureAtlas* atlas, video::Font* font) : body(atlas)
{
    if (font) {
        caption = new video::TextLabel(font);
        caption->setAlignment(CAPTION_ALIGNMENT);
    }
}

Button::~Button()
{
    // With no font the caption is null, and deleting it does nothing.
    delete caption;
}

void Button::update(float dt, Point cursor)
{
    // A hidden button handles no input, and neither its children nor its sprite advance.
    if (!isVisible())
        return;
    // The owner may have switched enabled without a word.
    if (look() != m_shownLook)
        updateAppearance();
    // A disabled button takes no mouse events, so the press and release stay in the queue for
    // whatever lies beneath it.
    if (enabled)
        handleInput(cursor);
    Widget::update(dt, cursor);
    // The effective alpha is read after Widget::update, so it reflects this frame's state.
    const float effective = getEffectiveAlpha();
    body.alpha = alphaByte(effective);
    body.update(dt);
    if (caption) {
        // The caption's box is resized to the button every frame, so the alignment keeps the text
        // centred as the body frame's size changes.
        caption->setColor(fadeColor(captionColors[look()], effective));
        caption->setBoxSize(size.width, size.height);
        caption->rebuild();
    }
}

void Button::handleInput(Point cursor)
{
    const Point local = subtractPoints(cursor, position);
    // A cursor outside the button, including NO_CURSOR, always gives the normal look.
    uint32_t next = LOOK_NORMAL;
    if (isInside(local)) {
        // The press is this button's even though only the release acts:
        // otherwise the level under the button would act on it too.
        takeButtonEvent(LEFT_PRESS);
        // A release over the button counts as a click even when the press began elsewhere; the
        // button shows pressed on the frame of the click.
        if (takeButtonEvent(LEFT_RELEASE)) {
            onEvent(EVENT_CLICKED, nullptr);
            next = LOOK_PRESSED;
        } else if (input::mouse::isLeftButtonDown()) {
            next = LOOK_PRESSED;
        } else {
            next = LOOK_HOVER;
        }
    }
    // The appearance is refreshed only when the state changes.
    if (next != state) {
        updateAppearance();
        state = next;
        updateAppearance();
    }
}

void Button::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    body.x = at.x;
    body.y = at.y;
    drawSprite(body, nullptr);
    if (caption) {
        // The caption is moved only when the absolute position differs from where it already
        // stands.
        if (caption->x() != at.x || caption->y() != at.y)
            caption->setPosition(at.x, at.y);
        drawText(*caption);
    }
    // Children are drawn after the body and caption, so they appear on top.
    Widget::draw();
}

void Button::updateAppearance()
{
    const uint32_t shown = look();
    body.setFrame(frames[shown]);
    body.color = colors[shown];
    // The button's size follows the frame of the current look; for example, a pressed frame of
    // 64x30 shrinks a normal size of 64x32.
    takeFrameSize(body, size);
    // Recorded so that update can notice a change of enabled made directly by the owner.
    m_shownLook = shown;
}

void Button::setColor(uint32_t look, uint32_t color, bool ofCaption)
{
    if (look >= LOOK_COUNT)
        return;
    (ofCaption ? captionColors : colors)[look] = color;
    // Refreshing here makes the new colour show at once, even on the current look.
    updateAppearance();
}

uint32_t Button::getColor(uint32_t look, bool ofCaption) const
{
    if (look >= LOOK_COUNT)
        return 0;
    return (ofCaption ? captionColors : colors)[look];
}

void Button::setFrame(uint32_t frame, uint32_t look)
{
    if (look >= LOOK_COUNT)
        return;
    frames[look] = frame;
    updateAppearance();
}

uint32_t Button::getFrame(uint32_t look) const
{
    return look < LOOK_COUNT ? frames[look] : 0;
}

} // namespace velmara::ui
