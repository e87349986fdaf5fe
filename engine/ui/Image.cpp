// Pictures.
#include "engine/ui/Image.h"

#include "engine/ui/Drawing.h"

namespace velmara::ui {

Image::Image(video::TextureAtlas* atlas) : sprite(atlas)
{
    // Called here so the sprite shows frame 0 and the widget takes that frame's size before the
    // first update.
    updateAppearance();
}

Image::~Image() = default;

void Image::update(float dt, Point cursor)
{
    // A hidden image neither advances its sprite nor updates its children.
    if (!isVisible())
        return;
    Widget::update(dt, cursor);
    sprite.alpha = alphaByte(getEffectiveAlpha());
    sprite.update(dt);
}

void Image::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    sprite.x = at.x;
    sprite.y = at.y;
    drawSprite(sprite, nullptr);
    Widget::draw();
}

// update never calls this, so a change of enabled shows only once updateAppearance is called.
void Image::updateAppearance()
{
    const uint32_t shown = look();
    sprite.setFrame(frames[shown]);
    sprite.color = colors[shown];
    takeFrameSize(sprite, size);
}

} // namespace velmara::ui
