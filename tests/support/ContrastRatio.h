// The contrast of two colours as the eye reads them: the ratio of their
// relative luminances, each lightened by 0.05 (1 for one colour, 21 for
// black on white). A text of 4.5 or more reads at a glance, a shape's edge
// of 3 or more is noticed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmara::test {

// The relative luminance of an sRGB colour; its alpha byte is not read.
inline double relativeLuminance(uint32_t argb)
{
    const auto linear = [](uint32_t channel) {
        const double c = double(channel & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

inline double contrastRatio(uint32_t a, uint32_t b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace velmara::test
