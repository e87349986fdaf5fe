// The game's two window fades and its colour blend.
#include "game/ui/WindowFade.h"

namespace ruvo {

namespace {

// The steps after the speed is set: the window settles without a cursor,
// what it raised while settling is not taken for a click, and the fade
// itself moves by this frame's time.
void settle(bool show, float dt, velmara::ui::Window* window)
{
    window->onShow(show);
    window->update(0.0f, velmara::ui::NO_CURSOR);
    window->clearEvents();
    window->velmara::ui::Widget::update(dt, velmara::ui::NO_CURSOR);
}

} // namespace

void showWindow(bool show, float dt, bool animated, velmara::ui::Window* window)
{
    if (window == nullptr)
        return;
    if (animated) {
        window->fadeSpeed = show ? 1.0f / 0.1f : -1.0f / 0.5f;
    } else {
        window->fadeSpeed = 0.0f;
        window->alpha = show ? 1.0f : 0.0f;
    }
    settle(show, dt, window);
}

void fadeWindow(bool show, float dt, velmara::ui::Window* window)
{
    if (window == nullptr)
        return;
    window->fadeSpeed = show ? 1.0f : -1.0f;
    settle(show, dt, window);
}

uint32_t lerpColor(uint32_t a, uint32_t b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    uint32_t result = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        float from = static_cast<float>((a >> shift) & 0xFF);
        float to = static_cast<float>((b >> shift) & 0xFF);
        float value = from * (1.0f - t) + to * t;
        if (value < 0.0f)
            value = 0.0f;
        if (value > 255.0f)
            value = 255.0f;
        // To the nearest whole value: a half blend of 0 and 255 is 128.
        result |= static_cast<uint32_t>(value + 0.5f) << shift;
    }
    return result;
}

} // namespace ruvo
