// Scalar math: fast reciprocal square root, first-quadrant atan, opacity bytes.
#include "engine/core/Math.h"

#include <cmath>
#include <cstring>

namespace velmara::math {

float log10(float x)
{
    return 0.30103f * std::log2(x);
}

float fastInvSqrt(float x)
{
    if (!(x > 0.0f))
        return 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    // The subtraction wraps in unsigned arithmetic; the shift keeps the sign
    // of the signed result, so estimates for x <= 0.25 come out negative and
    // the absolute value below turns them round.
    const int32_t estimateBits = static_cast<int32_t>(0xBE800000u - bits) >> 1;
    float y0;
    std::memcpy(&y0, &estimateBits, sizeof(y0));
    const float y1 = std::fabs(y0 * (1.47f - 0.47f * x * y0 * y0));
    return 0.5f * y1 * (3.0f - x * y1 * y1);
}

float sqrtOf(int n)
{
    if (n <= 0)
        return 0.0f;
    const float x = static_cast<float>(n);
    return fastInvSqrt(x) * x;
}

float sqrtOfFloat(float x)
{
    if (!(x > 0.0f))
        return 0.0f;
    return fastInvSqrt(x) * x;
}

float atanRatio(float x, float y)
{
    // The ratio below 1 keeps atan in its accurate range.
    if (x > y)
        return std::atan(y / x);
    return kHalfPi - std::atan(x / y);
}

float atan2(float y, float x)
{
    if (std::fabs(y) <= kEpsilon)
        return x >= 0.0f ? 0.0f : kPi;
    if (y > 0.0f)
        return x >= 0.0f ? atanRatio(x, y) : kPi - atanRatio(-x, y);
    return x >= 0.0f ? -atanRatio(x, -y) : atanRatio(-x, -y) - kPi;
}

void sinCos(float angle, float* sine, float* cosine)
{
    // No turn is the common case (every upright sprite): the same values as
    // the library gives (a zero of the angle's sign, and 1), without its
    // calls.
    if (angle == 0.0f) {
        *sine = angle;
        *cosine = 1.0f;
        return;
    }
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
}

float sin(float angle)
{
    return std::sin(angle);
}

float cos(float angle)
{
    return std::cos(angle);
}

} // namespace velmara::math

namespace velmara {

void setByteAlpha(uint8_t& alpha, float opacity)
{
    const double scaled = opacity * 255.0;
    // Compare before converting: a float outside 0..255 has no byte value.
    if (!(scaled >= 1.0))
        alpha = 0;
    else if (scaled >= 255.0)
        alpha = 255;
    else
        alpha = static_cast<uint8_t>(scaled);
}

} // namespace velmara
