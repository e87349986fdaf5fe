// The screen fade.
#include "game/app/ScreenFade.h"

#include "engine/core/Math.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/ui/ModalWindow.h"

#include <cfloat>

namespace ruvo {

// Null until set elsewhere; draw itself looks up the 2D renderer each call and does nothing
// without one.
ScreenFade* g_screenFade = nullptr;

bool ScreenFade::isComplete() const
{
    // The sign of speed picks the bound: a zero speed counts as fading in, so only the near-zero
    // test applies.
    if (speed > 0.0f)
        return static_cast<double>(value) >= kOutComplete;
    return value <= FLT_EPSILON;
}

void ScreenFade::startFadeIn(float seconds)
{
    // For example, 0.25 seconds gives -4 per second; the huge speed for zero or negative seconds
    // makes the next advance clamp straight to 0.
    speed = seconds <= 0.0f ? -1e30f : -1.0f / seconds;
}

void ScreenFade::startFadeOut(float seconds)
{
    speed = seconds <= 0.0f ? 1e30f : 1.0f / seconds;
}

void ScreenFade::advance(float seconds)
{
    float next = value + speed * seconds;
    value = velmara::math::clampUnit(next);
}

void ScreenFade::draw() const
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    if (render == nullptr)
        return;
    // The alpha goes into the top byte of the colour and the other three bytes stay zero, so the
    // quad is black.
    const uint32_t alpha = backdropAlpha(value, 255.0f);
    if (alpha > 0)
        render->drawScreenQuad(alpha << 24, nullptr);
}

} // namespace ruvo
