// How the game shows and hides its windows, and the colour blend of its
// fades.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

namespace ruvo {

// The point given to a window while something above it takes the cursor.
constexpr velmara::ui::Point kCursorTaken{INT32_MAX, INT32_MAX};

// Animated: in over 0.1 s, out over 0.5 s; else at once. Then onShow, an
// update without time or cursor, the events of that update dropped, and
// the fade advanced by dt.
void showWindow(bool show, float dt, bool animated, velmara::ui::Window* window);
// A one-second fade in or out, settled and advanced as showWindow does.
void fadeWindow(bool show, float dt, velmara::ui::Window* window);
// t <= 0 gives a, t >= 1 gives b, else each byte blended, taken to the
// nearest integer and held to 0..255.
uint32_t lerpColor(uint32_t a, uint32_t b, float t);

} // namespace ruvo
