// Which texels of an image show when drawn: one bit a texel, kept on the
// CPU so that a point can be tested against a picture without the device.
#pragma once

#include "engine/video/IDriver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmara::video {

class AlphaMask {
public:
    // A texel at or above this alpha is opaque; a softer one lets what lies
    // behind it show through.
    static constexpr uint8_t kOpaque = 128;

    // Read from pixels of that format, row after row pitch bytes apart;
    // false, leaving the mask empty, for a format without an alpha byte.
    bool build(const uint8_t* bits, uint32_t pitch, int32_t width, int32_t height, Format format);
    // Whether build reads pixels of the format.
    static bool readable(Format format);
    bool empty() const { return m_bits.empty(); }
    // False outside the image.
    bool opaque(int32_t x, int32_t y) const;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint64_t> m_bits;
};

} // namespace velmara::video
