// A pixel position: x to the right, y downwards.
#pragma once

#include <cstdint>

namespace velmara::video {

struct Point {
    int32_t x;
    int32_t y;
};

} // namespace velmara::video
