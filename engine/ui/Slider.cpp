// Horizontal sliders.
#include "engine/ui/Slider.h"

#include "engine/ui/Drawing.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/TextureAtlas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace velmara::ui {

Slider::Slider(video::TextureAtlas* atlas) : track(atlas), fill(atlas), thumb(atlas) {}

Slider::~Slider() = default;

void Slider::update(float dt, Point cursor)
{
    if (!isVisible())
        return;
    // This refreshes the look when enabled was written directly; see m_shownLook.
    if (look() != m_shownLook)
        updateAppearance();
    if (enabled)
        handleInput(cursor);
    Widget::update(dt, cursor);
    const uint8_t alphaValue = alphaByte(getEffectiveAlpha());
    for (video::Sprite* sprite : {&track, &fill, &thumb}) {
        sprite->alpha = alphaValue;
        sprite->update(dt);
    }
}

void Slider::handleInput(Point cursor)
{
    // local is the cursor relative to the slider's corner, since position is in the parent's
    // coordinates.
    const Point local = subtractPoints(cursor, position);
    if (dragging || ThumbDrag{dragging, dragOffset}.start(*this, thumb, cursor, local)) {
        // A slider of no width has no value under the cursor. The pixel the
        // thumb is drawn at stands for every value drawn there: held on it,
        // the thumb keeps the value it has rather than the pixel's own, so
        // that a click on the thumb leaves the value alone.
        const int64_t at = int64_t(local.x) - dragOffset.x;
        if (size.width > 0 && at != scaleLength(size.width, value))
            setValue(float(at) / float(size.width));
        // This ends the drag only once a left release is queued; a tap's release ends it in the
        // same update.
        ThumbDrag{dragging, dragOffset}.end(*this);
    }
}

void Slider::draw()
{
    if (!isVisible())
        return;
    const Point at = getAbsolutePosition();
    track.x = at.x;
    track.y = at.y;
    drawSprite(track, nullptr);
    // Drawing measures the value on the fill frame's width, while input measures it on size.width.
    // A missing fill frame counts as width 0, which leaves the thumb at the slider's left edge.
    const video::AtlasFrame* frame = fill.currentFrame();
    const int32_t fillWidth = frame ? frame->width : 0;
    fill.x = at.x;
    fill.y = at.y;
    // At 1 or above the fill is drawn whole. Below that, only the fill's left part up to the
    // value's pixel is shown.
    if (value >= 1.0f) {
        drawSprite(fill, nullptr);
    } else {
        const Rect clip{0, 0, scaleLength(fillWidth, value), frame ? frame->height : 0};
        drawSprite(fill, &clip);
    }
    // The thumb's left edge sits at the fill's cut. For a 200-wide fill at value 0.5, if
    // scaleLength gives 100, the thumb is 100 pixels right of the slider.
    thumb.x = addPoints(at, Point{scaleLength(fillWidth, value), 0}).x;
    thumb.y = at.y;
    drawSprite(thumb, nullptr);
    Widget::draw();
}

void Slider::updateAppearance()
{
    const uint32_t shown = look();
    track.setFrame(frames[TRACK + shown]);
    fill.setFrame(frames[FILL + shown]);
    thumb.setFrame(frames[THUMB + shown]);
    track.color = colors[TRACK + shown];
    fill.color = colors[FILL + shown];
    thumb.color = colors[THUMB + shown];
    // The widget's size is handled through the fill sprite, not the track or the thumb.
    takeFrameSize(fill, size);
    m_shownLook = shown;
}

void Slider::setFrame(uint32_t frame, bool forEnabledLook, bool ofFill)
{
    // With ofFill false the frame goes to a track slot. For example, the disabled track is slot 0
    // + 1 = 1.
    frames[(ofFill ? FILL : TRACK) + (forEnabledLook ? 0 : 1)] = frame;
    updateAppearance();
}

void Slider::setThumbFrame(bool forEnabledLook)
{
    // Both looks can be given the same fixed thumb frame. Each call writes one slot, so the
    // enabled and disabled looks need a call each.
    frames[THUMB + (forEnabledLook ? 0 : 1)] = THUMB_FRAME;
    updateAppearance();
}

void Slider::setValue(float newValue)
{
    if (std::isnan(newValue))
        return;
    const float old = value;
    value = std::clamp(newValue, 0.0f, 1.0f);
    // The event climbs through the parents to the nearest window, with this slider as the sender.
    if (std::fabs(value - old) > FLT_EPSILON)
        onEvent(EVENT_VALUE_CHANGED, nullptr);
}

} // namespace velmara::ui
