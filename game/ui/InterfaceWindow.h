// The base of the game's windows and screens: a fading window that takes
// the cursor point each frame and draws itself.
#pragma once

#include "engine/video/Point.h"

#include <cfloat>
#include <cstdint>

namespace ruvo {

using CursorPoint = velmara::video::Point;

// No cursor over the window, and the cursor taken by a dialog above it.
constexpr CursorPoint kNoCursor{INT32_MIN, INT32_MIN};
constexpr CursorPoint kCursorTaken{INT32_MAX, INT32_MAX};

class InterfaceWindow {
public:
    InterfaceWindow() = default;
    virtual ~InterfaceWindow() = default;
    InterfaceWindow(const InterfaceWindow&) = delete;
    InterfaceWindow& operator=(const InterfaceWindow&) = delete;

    // Moves alpha by fadeSpeed × seconds within 0..1; the speed stops at
    // either end.
    virtual void update(float seconds, const CursorPoint* point);
    virtual void draw() {}
    virtual void onShow(bool show) { shown = show; }

    float effectiveAlpha() const { return alpha; }
    bool isVisible() const { return alpha > FLT_EPSILON; }
    // Hidden at once: alpha and fade speed 0, onShow(false), one update
    // without time and without a cursor.
    void hideAtOnce();
    // Opening as the game's dialogs do: a quarter-second fade in.
    void openFading();

    float alpha = 1.0f;
    float fadeSpeed = 0.0f;
    bool shown = true;
};

// A one-second fade in or out, then onShow and one update with seconds.
void fadeWindow(InterfaceWindow* window, bool show, float seconds);
// Animated: in over 0.1 s, out over 0.5 s; else at once.
void showWindow(InterfaceWindow* window, bool show, float seconds, bool animated);
// t <= 0 gives a, t >= 1 gives b, else each byte blended and held to 0..255.
uint32_t lerpColor(uint32_t a, uint32_t b, float t);

} // namespace ruvo
