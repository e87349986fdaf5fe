// Vector rotation and interpolation.
#include "engine/core/Vector2.h"

#include "engine/core/Math.h"

namespace velmara {

// Example: rotating (1, 0) by pi/2 gives (0, 1), since sine is 1 and cosine is 0.
void Vector2::rotate(Vector2& vector, float angle)
{
    float sine;
    float cosine;
    math::sinCos(angle, &sine, &cosine);
    // Both components are copied first because x is overwritten before the new y is computed from
    // the old x.
    const float x = vector.x;
    const float y = vector.y;
    vector.x = cosine * x - sine * y;
    vector.y = sine * x + cosine * y;
}

void Vector2::lerp(const Vector2& to, const Vector2& from, Vector2& out, float t)
{
    // Any t at or below epsilon, negative t included, gives from exactly, so the result never lies
    // outside the two points.
    if (t <= math::kEpsilon) {
        out = from;
        return;
    }
    if (t >= 1.0f) {
        out = to;
        return;
    }
    out.x = from.x + (to.x - from.x) * t;
    out.y = from.y + (to.y - from.y) * t;
}

} // namespace velmara
