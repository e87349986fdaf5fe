// Progress bars.
#include "engine/ui/Progess.h"

#include "engine/ui/Drawing.h"
#include "engine/video/TextureAtlas.h"

namespace velmara::ui {

// The atlas pointer only goes to the bar sprite; the widget keeps no pointer of its own.
Progess::Progess(video::TextureAtlas* atlas) : bar(atlas) {}

Progess::~Progess() = default;

void Progess::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    // The base update first moves alpha by the fade speed, so the bar's alpha below already
    // carries this frame's fade and every parent's opacity.
    Widget::update(dt, cursor);
    bar.alpha = alphaByte(getEffectiveAlpha());
    bar.update(dt);
}

void Progess::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    bar.x = at.x;
    bar.y = at.y;
    // Without a current frame nothing of the bar is drawn, but the children still are.
    if (const video::AtlasFrame* frame = bar.currentFrame()) {
        // The clip starts as the whole frame and one edge moves. For a 200-wide frame drawn
        // FROM_RIGHT, if scaleLength gives 50, left becomes 150 and only the rightmost 50 pixels
        // show.
        Rect clip{0, 0, frame->width, frame->height};
        switch (direction) {
        case FROM_LEFT:
            clip.right = scaleLength(frame->width, value);
            break;
        case FROM_RIGHT:
            clip.left = frame->width - scaleLength(frame->width, value);
            break;
        case FROM_TOP:
            clip.bottom = scaleLength(frame->height, value);
            break;
        case FROM_BOTTOM:
            clip.top = frame->height - scaleLength(frame->height, value);
            break;
        // A direction outside the four constants keeps the whole frame.
        default:
            break;
        }
        drawSprite(bar, &clip);
    }
    Widget::draw();
}

void Progess::updateAppearance()
{
    // look() is 0 when enabled and 1 when disabled, so it picks the matching entry of frames.
    bar.setFrame(frames[look()]);
    takeFrameSize(bar, size);
}

} // namespace velmara::ui
