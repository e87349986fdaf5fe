// Texts.
#include "engine/ui/Text.h"

#include "engine/ui/Drawing.h"

namespace velmara::ui {

Text::Text(video::Font* font) : label(font)
{
    // Wrapping is switched on once here; the box it wraps in is set on every update.
    label.setWordWrap();
}

Text::~Text() = default;

void Text::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    // The box is set before every rebuild, so a resized widget lays its text out again.
    label.setBoxSize(size.width, size.height);
    Widget::update(dt, cursor);
    // The colour for the current look is faded by the effective alpha, so fades and parent opacity
    // reach the text.
    label.setColor(fadeColor(colors[look()], getEffectiveAlpha()));
    label.rebuild();
}

void Text::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    label.setPosition(at.x, at.y);
    drawText(label);
    Widget::draw();
}

} // namespace velmara::ui
