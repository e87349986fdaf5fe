// The screen fade.
#include "game/app/ScreenFade.h"

#include <cfloat>

namespace ruvo {

ScreenFade* g_screenFade = nullptr;

bool ScreenFade::isComplete() const
{
    if (speed > 0.0f)
        return static_cast<double>(value) >= kOutComplete;
    return value <= FLT_EPSILON;
}

void ScreenFade::startFadeIn(float seconds)
{
    speed = seconds <= 0.0f ? -1e30f : -1.0f / seconds;
}

void ScreenFade::advance(float seconds)
{
    float next = value + speed * seconds;
    value = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
}

} // namespace ruvo
