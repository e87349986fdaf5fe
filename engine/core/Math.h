// Scalar helpers of the renderer, the UI and the particles: fast square roots,
// angles, the unit clamp and opacity bytes.
#pragma once

#include <cstdint>

namespace velmara::math {

// The float machine epsilon, 2^-23: the tolerance of the angle and matrix code.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// 0.30103 * log2(x).
float log10(float x);

// Approximate 1 / sqrt(x); 0 for x <= 0.
float fastInvSqrt(float x);
// sqrt(n) through fastInvSqrt, so within about 1e-5 relative, not exact.
float sqrtOf(int n);
float sqrtOfFloat(float x);

// For x, y >= 0 the angle of (x, y) in [0, pi/2].
float atanRatio(float x, float y);
// The angle of (x, y) in (-pi, pi]; exactly 0 or pi when |y| <= epsilon.
float atan2(float y, float x);

void sinCos(float angle, float* sine, float* cosine);
float sin(float angle);
float cos(float angle);

// std::floor without the library's general path, for the per-vertex work
// of the renderer: the same value for every float (a zero of either sign
// may come back as +0).
inline float floorOf(float x)
{
    // From 2^23 up every float is whole; infinities and NaN pass as well.
    if (!(x < 8388608.0f && x > -8388608.0f))
        return x;
    const float whole = static_cast<float>(static_cast<int32_t>(x));
    return whole > x ? whole - 1.0f : whole;
}

// The value held to 0..1, not-a-number counting as 0: shares, opacities
// and volumes computed from other values.
inline float clampUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

} // namespace velmara::math

namespace velmara {

// The opacity 0..1 as a byte: opacity * 255 truncated, clamped to 0..255.
void setByteAlpha(uint8_t& alpha, float opacity);

// Objects that fade keep their opacity in a byte member named alpha.
template <typename Object>
void setByteAlpha(Object* object, float opacity)
{
    setByteAlpha(object->alpha, opacity);
}

} // namespace velmara
