/*
 * Reads DDS files in two passes. open checks the extension, the "DDS " magic and the 124-byte
 * header, then reports the size, level count and format. read walks the mip chain from just after
 * the header and copies each requested level into the caller's locked memory. The header is
 * decoded from little-endian bytes into Header, checked by accepted, and given a Format by
 * formatOf. read takes the ImageInfo that open produced, because every level size comes from its
 * width, height, format and level count, and it expects the locked entries in ascending level
 * order.
 */
#include "engine/video/DDSImageReader.h"

#include "engine/filesystem/File.h"

#include <algorithm>
#include <cstring>

namespace velmara::video {

namespace {

constexpr uint32_t kHeaderSize = 124;

constexpr uint32_t kFlagCaps = 0x1;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagWidth = 0x4;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagLinearSize = 0x80000;

constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRGB = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;

// Decodes little-endian by shifts, so it works the same on any host byte order and needs no
// alignment.
uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The fields of the 124-byte header that follows "DDS ", by their offsets
// in the header.
struct Header
{
    uint32_t size;
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t mipMapCount;
    uint32_t pfSize;
    uint32_t pfFlags;
    char fourCC[4];
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};

Header parseHeader(const uint8_t* b)
{
    Header h;
    h.size = u32(b + 0);
    h.flags = u32(b + 4);
    h.height = u32(b + 8);
    h.width = u32(b + 12);
    h.mipMapCount = u32(b + 24);
    h.pfSize = u32(b + 72);
    h.pfFlags = u32(b + 76);
    std::memcpy(h.fourCC, b + 80, 4);
    h.bitCount = u32(b + 84);
    h.redMask = u32(b + 88);
    h.greenMask = u32(b + 92);
    h.blueMask = u32(b + 96);
    h.alphaMask = u32(b + 100);
    return h;
}

// Levels of a full chain down to 1 x 1.
uint32_t fullChain(uint32_t width, uint32_t height)
{
    // Counts halvings of the longer side. For example, 256 x 64 gives 9 levels (256 down to 1),
    // and 5 x 3 gives 3 (5x3, 2x1, 1x1).
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

bool accepted(const Header& h)
{
    // Caps, height, width and pixel format must all be flagged. The pixel-format block must give
    // its size as 32, and pitch and linear size may not both be flagged.
    constexpr uint32_t required = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    if (h.size != kHeaderSize || (h.flags & required) != required || h.pfSize != 32)
        return false;
    if ((h.flags & kFlagPitch) && (h.flags & kFlagLinearSize))
        return false;
    if (h.width == 0 || h.height == 0 || h.width > uint32_t(IImageReader::kMaxSide)
        || h.height > uint32_t(IImageReader::kMaxSide))
        return false;
    // The mip count is bounded only when its flag is set; a count longer than the full chain for
    // this size is refused.
    return !(h.flags & kFlagMipMapCount) || h.mipMapCount <= fullChain(h.width, h.height);
}

bool fourCC(const Header& h, const char* code)
{
    return (h.pfFlags & kPixelFourCC) && std::memcmp(h.fourCC, code, 4) == 0;
}

bool masks(const Header& h, uint32_t bits, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return h.bitCount == bits && h.alphaMask == a && h.redMask == r && h.greenMask == g && h.blueMask == b;
}

// Order matters here. The alpha-bearing 16- and 32-bit layouts are tested before their X forms,
// because the X tests ignore the alpha mask and would otherwise claim them. DXT2, DXT4 and any
// unlisted layout give back the caller's unknown value.
Format formatOf(const Header& h, Format unknown)
{
    const bool rgb = h.pfFlags & kPixelRGB;
    const bool alphaPixels = h.pfFlags & kPixelAlphaPixels;
    if (fourCC(h, "DXT1"))
        return Format::S3TC1;
    if (fourCC(h, "DXT3"))
        return Format::S3TC3;
    if (fourCC(h, "DXT5"))
        return Format::S3TC5;
    if ((h.pfFlags & kPixelAlpha) && h.bitCount == 8 && h.alphaMask == 0xFF)
        return Format::A8;
    if ((h.pfFlags & kPixelLuminance) && h.bitCount == 8 && h.redMask == 0xFF)
        return Format::L8;
    // Two-byte luminance also needs the alpha-pixels flag; without it, the file falls through to
    // the unknown format.
    if ((h.pfFlags & kPixelLuminance) && alphaPixels && h.bitCount == 16 && h.alphaMask == 0xFF00
        && h.redMask == 0xFF)
        return Format::A8L8;
    if (rgb && alphaPixels && masks(h, 16, 0x8000, 0x7C00, 0x3E0, 0x1F))
        return Format::A1R5G5B5;
    if (rgb && h.bitCount == 16 && h.redMask == 0x7C00 && h.greenMask == 0x3E0 && h.blueMask == 0x1F)
        return Format::X1R5G5B5;
    if (rgb && h.bitCount == 16 && h.redMask == 0xF800 && h.greenMask == 0x7E0 && h.blueMask == 0x1F)
        return Format::R5G6B5;
    if (rgb && alphaPixels && masks(h, 16, 0xF000, 0xF00, 0xF0, 0xF))
        return Format::A4R4G4B4;
    if (rgb && h.bitCount == 24 && h.redMask == 0xFF0000 && h.greenMask == 0xFF00 && h.blueMask == 0xFF)
        return Format::R8G8B8;
    if (rgb && alphaPixels && masks(h, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF))
        return Format::A8R8G8B8;
    if (rgb && h.bitCount == 32 && h.redMask == 0xFF0000 && h.greenMask == 0xFF00 && h.blueMask == 0xFF)
        return Format::X8R8G8B8;
    return unknown;
}

bool isBlockFormat(Format f)
{
    // Treats every Format from S3TC1 through S3TC5 as block-compressed.
    return f >= Format::S3TC1 && f <= Format::S3TC5;
}

} // namespace

DDSImageReader::DDSImageReader() : IImageReader("dds\0") {}

bool DDSImageReader::open(filesystem::File* file, ImageInfo& info)
{
    if (!hasOurExtension(file))
        return false;
    uint8_t magic[4];
    uint8_t bytes[kHeaderSize];
    if (!file->seek(0) || !readBytes(file, magic, 4) || std::memcmp(magic, "DDS ", 4) != 0
        || !readBytes(file, bytes, kHeaderSize))
        return false;
    const Header h = parseHeader(bytes);
    if (!accepted(h))
        return false;
    info.width = int32_t(h.width);
    info.height = int32_t(h.height);
    // A flagged mip count of 0 still means one level.
    info.levels = (h.flags & kFlagMipMapCount) && h.mipMapCount > 0 ? h.mipMapCount : 1;
    // info.format on entry serves as the fallback, so the caller's default survives a layout that
    // formatOf does not recognise.
    info.format = formatOf(h, info.format);
    return true;
}

void DDSImageReader::read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                          uint32_t count)
{
    if (!file || !levels || info.width <= 0 || info.height <= 0)
        return;
    uint8_t bytes[kHeaderSize];
    // Seeks past the 4-byte magic. The header must still be readable before any level is copied.
    if (!file->seek(4) || !readBytes(file, bytes, kHeaderSize))
        return;
    // Never walks more entries than LockedLevels can hold.
    count = std::min(count, LockedLevels::kMaxEntries);
    const bool blocks = isBlockFormat(info.format);
    // A 4x4 block takes 8 bytes for S3TC1 and 16 bytes for the other block formats.
    const uint64_t blockSize = info.format == Format::S3TC1 ? 8 : 16;
    uint64_t position = 4 + kHeaderSize;
    uint32_t next = 0;
    // Levels are walked in file order, up to info.levels and at most 32. An entry is consumed only
    // when its level equals the current one, so an entry that is out of ascending order is never
    // reached.
    for (uint32_t l = 0; l < info.levels && l < 32 && next < count; ++l) {
        const uint64_t w = std::max(1u, uint32_t(info.width) >> l);
        const uint64_t h = std::max(1u, uint32_t(info.height) >> l);
        // Blocks cover 4 x 4 pixels; a partial block at an edge still takes
        // a whole block in the file.
        const uint64_t rowSize = blocks ? (w + 3) / 4 * blockSize : formatBytesPerPixel(info.format) * w;
        // Example: S3TC1 level 0 at 10 x 6 is 3 blocks x 8 = 24 bytes a row over 2 block rows, 48
        // bytes in all. Level 1 at 5 x 3 is then 16 bytes.
        const uint64_t rows = blocks ? (h + 3) / 4 : h;
        const uint64_t levelSize = rowSize * rows;
        // A level that would run past the end of the file stops the whole read, so that level and
        // every later one stay uncopied.
        if (position + levelSize > file->size())
            return;
        const LockedLevels::Entry& entry = levels[next];
        if (entry.level == l) {
            ++next;
            if (!entry.bits || entry.pitch < rowSize) {
                // Nothing fits; the later levels still start after this one.
            } else if (entry.pitch == rowSize) {
                // When the pitch equals the row size, the level is contiguous and one read copies
                // it all.
                if (!readBytes(file, entry.bits, uint32_t(levelSize)))
                    return;
            } else {
                // With a wider pitch, each row goes to its own pitch-spaced start and the padding
                // bytes between rows are left untouched.
                for (uint64_t r = 0; r < rows; ++r)
                    if (!readBytes(file, entry.bits + entry.pitch * r, uint32_t(rowSize)))
                        return;
            }
        }
        // The position advances by the level's size whether or not the level was copied. The
        // explicit seek keeps the file at the next level's start even after a skipped level.
        position += levelSize;
        if (!file->seek(uint32_t(position)))
            return;
    }
}

} // namespace velmara::video
