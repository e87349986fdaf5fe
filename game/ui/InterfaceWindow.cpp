// The fading window base and the fades the game starts.
#include "game/ui/InterfaceWindow.h"

#include <cmath>

namespace ruvo {

void InterfaceWindow::update(float seconds, const CursorPoint*)
{
    // With no speed, alpha is left exactly where it is.
    if (fadeSpeed == 0.0f)
        return;
    alpha += fadeSpeed * seconds;
    if (alpha >= 1.0f) {
        alpha = 1.0f;
        // The speed stops only when it pushes into the end it reached, so an alpha of 1 with a
        // negative speed keeps fading out.
        if (fadeSpeed > 0.0f)
            fadeSpeed = 0.0f;
    } else if (alpha <= 0.0f) {
        alpha = 0.0f;
        if (fadeSpeed < 0.0f)
            fadeSpeed = 0.0f;
    }
}

void InterfaceWindow::hideAtOnce()
{
    alpha = 0.0f;
    fadeSpeed = 0.0f;
    onShow(false);
    // A zero-second update moves no alpha but still runs an override's per-frame work, with no
    // cursor.
    update(0.0f, &kNoCursor);
}

void InterfaceWindow::openFading()
{
    // At 4 per second, alpha goes from 0 to 1 in a quarter second.
    fadeSpeed = 4.0f;
    onShow(true);
    update(0.0f, &kNoCursor);
}

void fadeWindow(InterfaceWindow* window, bool show, float seconds)
{
    if (window == nullptr)
        return;
    window->fadeSpeed = show ? 1.0f : -1.0f;
    window->onShow(show);
    // The given seconds already advance the fade: showing from alpha 0 with 0.25 leaves alpha at
    // 0.25.
    window->update(seconds, &kNoCursor);
}

void showWindow(InterfaceWindow* window, bool show, float seconds, bool animated)
{
    if (window == nullptr)
        return;
    if (animated) {
        // The fade runs at 10 per second in and at -2 per second out, so a full fade-out takes 0.5
        // s.
        window->fadeSpeed = show ? 1.0f / 0.1f : -1.0f / 0.5f;
    } else {
        window->alpha = show ? 1.0f : 0.0f;
        window->fadeSpeed = 0.0f;
    }
    window->onShow(show);
    window->update(seconds, &kNoCursor);
}

uint32_t lerpColor(uint32_t a, uint32_t b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    uint32_t result = 0;
    // Each of the four bytes is blended on its own and truncated: with a 0xFF000000, b 0 and t
    // 0.25, the top byte is 191.25, which gives 0xBF000000.
    for (unsigned shift = 0; shift < 32; shift += 8) {
        float from = static_cast<float>((a >> shift) & 0xFF);
        float to = static_cast<float>((b >> shift) & 0xFF);
        float value = from * (1.0f - t) + to * t;
        if (value < 0.0f)
            value = 0.0f;
        if (value > 255.0f)
            value = 255.0f;
        result |= static_cast<uint32_t>(value) << shift;
    }
    return result;
}

} // namespace ruvo
