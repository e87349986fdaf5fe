// Points and sizes of the widget tree, and the cursor arithmetic on them.
#pragma once

#include "engine/video/Point.h"
#include "engine/video/Rect.h"

#include <climits>
#include <cstdint>

namespace velmara::ui {

using Point = video::Point;

struct Size {
    int32_t width;
    int32_t height;
};

// Left, top, right, bottom, as the 2D renderer takes a clip rectangle.
using Rect = video::Rect;

// The cursor given when nothing may count as being under it; far outside
// any widget at every level of the tree.
constexpr Point NO_CURSOR{INT32_MIN, INT32_MIN};

// Component-wise a - b and a + b, held within the 32-bit range: the cursor
// sentinels travel down the tree and would otherwise overflow at the first
// widget that is not at the origin.
Point subtractPoints(Point a, Point b);
Point addPoints(Point a, Point b);

} // namespace velmara::ui
