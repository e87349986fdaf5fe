// A pixel rectangle: left, top, right, bottom, x to the right, y downwards.
#pragma once

#include <cstdint>

namespace velmara::video {

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

static_assert(sizeof(Rect) == 16);

} // namespace velmara::video
