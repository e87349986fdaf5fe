// Back-buffer pixels to target pixels through the screen quad.
#include "engine/video/ToScreenPoint.h"

#include "engine/core/Math.h"
#include "engine/core/Vector2.h"
#include "engine/video/Texture.h"

#include <climits>

namespace velmara::video {

const ScreenQuad* g_screenQuad = nullptr;

namespace {

// |(x1, y1) - (x0, y0)| through the engine's fast square root; 64-bit
// sums, so points far outside the window cannot overflow.
float distance(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    return math::sqrtOfFloat(static_cast<float>(dx * dx + dy * dy));
}

// The x of the line through a and b at height y, in integer division;
// false for a line without height.
bool edgeXAt(const ScreenQuad::Corner& a, const ScreenQuad::Corner& b, int64_t y, int64_t* x)
{
    const int64_t height = static_cast<int64_t>(a.y) - b.y;
    if (height == 0)
        return false;
    *x = (static_cast<int64_t>(a.y) * b.x - (static_cast<int64_t>(b.x) - a.x) * y - static_cast<int64_t>(b.y) * a.x) /
         height;
    return true;
}

// Truncated toward zero, held inside the range of i32 (NaN gives 0).
int32_t truncateToPixel(float value)
{
    if (!(value > -2147483648.0f))
        return value < 0.0f ? INT32_MIN : 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

Vector2 uvOf(const ScreenQuad::Corner& corner)
{
    return Vector2{corner.u, corner.v};
}

} // namespace

Point toScreenPoint(const ScreenQuad& quad, Point windowPoint)
{
    const ScreenQuad::Corner& c0 = quad.corners[0];
    const ScreenQuad::Corner& c1 = quad.corners[1];
    const ScreenQuad::Corner& c2 = quad.corners[2];
    const ScreenQuad::Corner& c3 = quad.corners[3];
    const Point none = {0, 0};
    if (!quad.texture)
        return none;

    // 1. The points of the left and right edges at the point's height.
    const int64_t py = windowPoint.y;
    int64_t lx = 0;
    int64_t rx = 0;
    if (!edgeXAt(c0, c2, py, &lx) || !edgeXAt(c1, c3, py, &rx))
        return none;

    // 2. How far down each edge, and how far across, the point lies.
    const float leftLength = distance(c0.x, c0.y, c2.x, c2.y);
    const float rightLength = distance(c1.x, c1.y, c3.x, c3.y);
    const float across = distance(lx, py, rx, py);
    if (leftLength == 0.0f || rightLength == 0.0f || across == 0.0f)
        return none;
    const float tLeft = distance(c0.x, c0.y, lx, py) / leftLength;
    const float tRight = distance(c1.x, c1.y, rx, py) / rightLength;
    const float s = distance(lx, py, windowPoint.x, py) / across;

    // 3. The point in quad space.
    const float t = tLeft + (tRight - tLeft) * s;

    // 4. The texture coordinates there.
    Vector2 a;
    Vector2 b;
    Vector2 q;
    Vector2::lerp(uvOf(c2), uvOf(c0), a, t);
    Vector2::lerp(uvOf(c3), uvOf(c1), b, t);
    Vector2::lerp(b, a, q, s);

    // 5. In texels of the target, truncated toward zero.
    return Point{truncateToPixel(q.x * static_cast<float>(quad.texture->width())),
                 truncateToPixel(q.y * static_cast<float>(quad.texture->height()))};
}

Point toScreenPoint(Point windowPoint)
{
    if (!g_screenQuad)
        return windowPoint;
    return toScreenPoint(*g_screenQuad, windowPoint);
}

} // namespace velmara::video
