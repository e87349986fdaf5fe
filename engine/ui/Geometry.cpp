// Saturating point arithmetic.
#include "engine/ui/Geometry.h"

namespace velmara::ui {

namespace {

// The sum or difference is formed in 64 bits, so it is exact before being clamped.
int32_t saturate(int64_t value)
{
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

Point subtractPoints(Point a, Point b)
{
    // For example, NO_CURSOR minus (10, 10) stays at INT32_MIN instead of wrapping to a large
    // positive value.
    return Point{saturate(int64_t(a.x) - b.x), saturate(int64_t(a.y) - b.y)};
}

Point addPoints(Point a, Point b)
{
    return Point{saturate(int64_t(a.x) + b.x), saturate(int64_t(a.y) + b.y)};
}

} // namespace velmara::ui
