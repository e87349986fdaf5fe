// Comparing a pixel with a colour by its red, green and blue alone: read-
// backs and decoded pictures keep whatever alpha their buffer holds.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace velmara::test {

// Whether the pixel's red, green and blue each lie within `tolerance` of
// rgb's.
inline bool near(uint32_t argb, uint32_t rgb, int tolerance = 3)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

} // namespace velmara::test
