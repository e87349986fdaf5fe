// Alpha masks read from decoded pixels.
#include "engine/video/AlphaMask.h"

namespace velmara::video {

namespace {

// Where the alpha byte sits in a pixel of the format, and the pixel's size;
// false for a format that has none.
bool alphaByte(Format format, uint32_t& offset, uint32_t& size)
{
    switch (format) {
    // In this format each pixel is four bytes and alpha is the fourth; in A8L8 it is the second of
    // two.
    case Format::A8R8G8B8: offset = 3; size = 4; return true;
    case Format::A8L8: offset = 1; size = 2; return true;
    case Format::A8: offset = 0; size = 1; return true;
    default: return false;
    }
}

} // namespace

bool AlphaMask::readable(Format format)
{
    uint32_t offset = 0, size = 0;
    return alphaByte(format, offset, size);
}

bool AlphaMask::build(const uint8_t* bits, uint32_t pitch, int32_t width, int32_t height, Format format)
{
    // The old mask is cleared first, so a failed build leaves the mask empty rather than stale.
    m_bits.clear();
    m_width = m_height = 0;
    uint32_t offset = 0, size = 0;
    if (bits == nullptr || width <= 0 || height <= 0 || !alphaByte(format, offset, size))
        return false;
    const uint64_t texels = uint64_t(width) * uint64_t(height);
    // This allocates one bit per texel, rounded up to whole 64-bit words. For example, 10 × 10 =
    // 100 texels need 2 words.
    m_bits.assign(size_t((texels + 63) / 64), 0);
    uint64_t index = 0;
    for (int32_t y = 0; y < height; ++y) {
        // Each row starts pitch bytes after the last, which can be more than width × size. Adding
        // offset lands on that row's first alpha byte.
        const uint8_t* pixel = bits + size_t(pitch) * size_t(y) + offset;
        for (int32_t x = 0; x < width; ++x, ++index, pixel += size) {
            // Only alpha at or above the threshold sets the texel's bit, so 127 stays clear and
            // 128 is set.
            if (*pixel >= kOpaque)
                m_bits[size_t(index / 64)] |= uint64_t(1) << (index % 64);
        }
    }
    // Width and height are set only after success, so opaque() on a failed mask answers false.
    m_width = width;
    m_height = height;
    return true;
}

bool AlphaMask::opaque(int32_t x, int32_t y) const
{
    // This bound check also covers an empty mask, whose width and height are 0, so the empty
    // vector is never indexed.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // Texels are numbered row after row. With width 10, (3, 2) is texel 23: bit 23 of word 0.
    const uint64_t index = uint64_t(y) * uint64_t(m_width) + uint64_t(x);
    return (m_bits[size_t(index / 64)] >> (index % 64) & 1) != 0;
}

} // namespace velmara::video
