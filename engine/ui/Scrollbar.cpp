// Vertical scroll bars.
#include "engine/ui/Scrollbar.h"

#include "engine/ui/Drawing.h"
#include "engine/ui/MouseEvents.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace velmara::ui {

Scrollbar::Scrollbar(video::TextureAtlas* atlas) : track(atlas), thumb(atlas) {}

Scrollbar::~Scrollbar() = default;

void Scrollbar::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    // enabled can be written directly, without setEnabled. m_shownLook remembers which look was
    // last applied, so a changed flag still refreshes the frames and colours before input and
    // drawing.
    if (look() != m_shownLook)
        updateAppearance();
    if (enabled)
        handleInput(cursor);
    Widget::update(dt, cursor);
    const uint8_t alphaValue = alphaByte(getEffectiveAlpha());
    for (video::Sprite* sprite : {&track, &thumb}) {
        sprite->alpha = alphaValue;
        sprite->update(dt);
    }
}

void Scrollbar::handleInput(Point cursor)
{
    // position and cursor are both in the parent's coordinates, so local is the cursor measured
    // from the bar's corner.
    const Point local = subtractPoints(cursor, position);
    // While a drag runs, each update sets the value from the cursor. start also returns true for a
    // press whose release sits in the same queue, so a tap moves the thumb and ends at once.
    if (dragging || ThumbDrag{dragging, dragOffset}.start(*this, thumb, cursor, local)) {
        // Until both thumb points are set apart the thumb has no travel.
        const float travel = thumbEnd.y - thumbStart.y;
        if (travel != 0.0f)
            setValue((float(local.y) - thumbStart.y - float(dragOffset.y)) / travel);
        // This runs on every dragging update, but it ends the drag only when a left release is
        // queued.
        ThumbDrag{dragging, dragOffset}.end(*this);
    }
}

void Scrollbar::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    track.x = at.x;
    track.y = at.y;
    drawSprite(track, nullptr);
    // value is public and may hold anything. NaN is drawn as 0 and values outside 0..1 as the
    // nearest end, so the thumb never leaves its two points.
    const float shown = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    // Both axes are interpolated, then truncated. At value 0.5, y between 10 and 110 gives 60.
    const Point along{truncatePixels(thumbStart.x + (thumbEnd.x - thumbStart.x) * shown),
                      truncatePixels(thumbStart.y + (thumbEnd.y - thumbStart.y) * shown)};
    const Point thumbAt = addPoints(at, along);
    thumb.x = thumbAt.x;
    thumb.y = thumbAt.y;
    drawSprite(thumb, nullptr);
    Widget::draw();
}

void Scrollbar::updateAppearance()
{
    const uint32_t shown = look();
    track.setFrame(frames[TRACK + shown]);
    thumb.setFrame(frames[THUMB + shown]);
    track.color = colors[TRACK + shown];
    thumb.color = colors[THUMB + shown];
    takeFrameSize(track, size);
    m_shownLook = shown;
}

void Scrollbar::setFrame(uint32_t frame, bool forEnabledLook, bool ofTrack)
{
    // For example, the disabled thumb is slot 2 + 1 = 3.
    frames[(ofTrack ? TRACK : THUMB) + (forEnabledLook ? 0 : 1)] = frame;
    updateAppearance();
}

void Scrollbar::setThumbPoint(Point point, bool end)
{
    (end ? thumbEnd : thumbStart) = FloatPoint{float(point.x), float(point.y)};
}

void Scrollbar::setValue(float newValue)
{
    if (std::isnan(newValue))
        return;
    const float old = value;
    value = std::clamp(newValue, 0.0f, 1.0f);
    // A drag held still gives the same value in each frame; the epsilon test keeps it from
    // flooding the window with value events.
    if (std::fabs(value - old) > FLT_EPSILON)
        onEvent(EVENT_VALUE_CHANGED, nullptr);
}

} // namespace velmara::ui
