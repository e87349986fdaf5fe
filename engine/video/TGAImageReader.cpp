/*
 * Reads Truevision TGA images. open checks the extension and the 18-byte header, then reports the
 * size, one level and a format chosen by bit depth. read fills level 0 of the locked texture from
 * the same file. It parses and checks the header again, so it relies on info having come from open
 * on this file, and it writes nothing when the two disagree. Pixels, raw or run-length packed, go
 * to the end of one zeroed buffer, are widened there from 3 to 4 bytes when 24-bit, are flipped
 * when stored bottom row first, and are then copied to the locked memory at its pitch.
 */
#include "engine/video/TGAImageReader.h"

#include "engine/filesystem/File.h"

#include <cstdlib>
#include <cstring>

namespace velmara::video {

namespace {

// The header has a fixed size; an image ID of idLength bytes follows it before the pixels.
constexpr uint32_t kHeaderSize = 18;

struct Header
{
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};

Header parseHeader(const uint8_t* b)
{
    Header h;
    h.idLength = b[0];
    h.colourMapType = b[1];
    h.imageType = b[2];
    // Fields are little-endian: bytes 12 and 13 holding 0x00 and 0x02 give a width of 512.
    h.width = uint16_t(b[12] | b[13] << 8);
    h.height = uint16_t(b[14] | b[15] << 8);
    h.bitsPerPixel = b[16];
    h.descriptor = b[17];
    return h;
}

bool accepted(const Header& h)
{
    // Rejects colour maps, image type 1, right-to-left pixel order (bit 0x10), depths other than
    // 8, 16, 24 or 32, and any side of 0 or above kMaxSide.
    return h.colourMapType == 0 && h.imageType != 1 && (h.descriptor & 0x10) == 0
        && (h.bitsPerPixel == 8 || h.bitsPerPixel == 16 || h.bitsPerPixel == 24 || h.bitsPerPixel == 32)
        && h.width > 0 && h.height > 0 && h.width <= IImageReader::kMaxSide && h.height <= IImageReader::kMaxSide;
}

// Expands run-length packets from in into out until out is full or the
// input ends; a packet that would run past either end is cut there.
void decodeRunLength(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, size_t pixelSize)
{
    size_t i = 0;
    size_t o = 0;
    while (o < outSize && i < inSize) {
        const uint8_t packet = in[i++];
        // The low seven bits count pixels less one: packet 0x83 repeats its single pixel 4 times,
        // and packet 0x02 copies the next 3 pixels raw.
        const size_t pixels = size_t(packet & 127) + 1;
        if (packet & 0x80) {
            // A repeat packet whose pixel is cut off ends decoding, and the output not reached
            // keeps what it held.
            if (inSize - i < pixelSize)
                break;
            const uint8_t* pixel = in + i;
            i += pixelSize;
            for (size_t n = 0; n < pixels && outSize - o >= pixelSize; ++n, o += pixelSize)
                std::memcpy(out + o, pixel, pixelSize);
        } else {
            // A raw packet is clipped to the input left and the output left, so a clipped copy can
            // end partway into a pixel.
            size_t bytes = pixels * pixelSize;
            if (bytes > inSize - i)
                bytes = inSize - i;
            if (bytes > outSize - o)
                bytes = outSize - o;
            std::memcpy(out + o, in + i, bytes);
            i += bytes;
            o += bytes;
        }
    }
}

} // namespace

TGAImageReader::TGAImageReader() : IImageReader("tga\0") {}

bool TGAImageReader::open(filesystem::File* file, ImageInfo& info)
{
    // The header is always read from offset 0, whatever the file's position.
    if (!hasOurExtension(file))
        return false;
    uint8_t bytes[kHeaderSize];
    if (!file->seek(0) || !readBytes(file, bytes, kHeaderSize))
        return false;
    const Header h = parseHeader(bytes);
    if (!accepted(h))
        return false;
    info.width = h.width;
    info.height = h.height;
    info.levels = 1;
    // accepted leaves only the four depths, so the default case is 32 bits.
    switch (h.bitsPerPixel) {
    case 8: info.format = Format::A8; break;
    case 16: info.format = Format::X1R5G5B5; break;
    case 24: info.format = Format::X8R8G8B8; break;
    default: info.format = Format::A8R8G8B8; break;
    }
    return true;
}

void TGAImageReader::read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                          uint32_t count)
{
    // Only level 0 is written; any further levels in count are left as they are.
    if (!file || !levels || count == 0 || !levels[0].bits)
        return;
    uint8_t bytes[kHeaderSize];
    if (!file->seek(0) || !readBytes(file, bytes, kHeaderSize))
        return;
    const Header h = parseHeader(bytes);
    // A file whose size changed since open writes nothing.
    if (!accepted(h) || h.width != info.width || h.height != info.height)
        return;
    const uint32_t dataStart = kHeaderSize + h.idLength;
    // dataStart skips the image ID.
    if (!file->seek(dataStart) || file->size() < dataStart)
        return;

    const size_t width = size_t(info.width);
    const size_t height = size_t(info.height);
    const size_t pixelSize = h.bitsPerPixel / 8;
    // rowSize is in the destination format. For 100 by 50 at 24 bits with a 4-byte format:
    // pixelSize is 3, rowSize 400, bufferSize 20000 and dataSize 15000, so the file's pixels land
    // at offset 5000.
    const size_t rowSize = size_t(formatBytesPerPixel(info.format)) * width;
    const size_t bufferSize = rowSize * height;
    const size_t dataSize = width * height * pixelSize;
    // The file's pixels go at the end of the buffer; a format of fewer bytes
    // than the file's pixels (or than the 4 bytes 24-bit pixels widen into)
    // has no room for them.
    if (dataSize > bufferSize || (pixelSize == 3 && rowSize < width * 4) || levels[0].pitch < rowSize)
        return;

    const size_t available = file->size() - dataStart;
    const bool runLength = (h.imageType & 8) != 0;
    // Packets expand at most 128 times; a file that cannot fill the image
    // is not worth the buffer.
    if (runLength ? dataSize / 128 > available : dataSize > available)
        return;

    // Zeroed, so pixels that the packets never reach stay 0.
    uint8_t* buffer = static_cast<uint8_t*>(std::calloc(bufferSize, 1));
    if (!buffer)
        return;
    uint8_t* data = buffer + (bufferSize - dataSize);
    bool ok = true;
    if (runLength) {
        // The whole rest of the file is packed input. At least 1 byte is asked for, so null means
        // only a failed allocation.
        uint8_t* packed = static_cast<uint8_t*>(std::malloc(available ? available : 1));
        ok = packed && readBytes(file, packed, uint32_t(available));
        if (ok)
            decodeRunLength(packed, available, data, dataSize, pixelSize);
        std::free(packed);
    } else {
        ok = readBytes(file, data, uint32_t(dataSize));
    }

    if (ok) {
        // Only 24-bit pixels are converted, gaining alpha 255 with their byte order kept; 8-, 16-
        // and 32-bit bytes stay as stored.
        if (pixelSize == 3) {
            // Front to back: pixel i's 4 bytes end at or before source pixel
            // i + 1, which has not been read yet.
            for (size_t i = 0; i < width * height; ++i) {
                const uint8_t* s = data + i * 3;
                uint8_t* d = buffer + i * 4;
                const uint8_t b = s[0], g = s[1], r = s[2];
                d[0] = b;
                d[1] = g;
                d[2] = r;
                d[3] = 255;
            }
        }
        // With bit 0x20 clear, rows are stored bottom first, so row i swaps with row height - 1 -
        // i, and the middle row of an odd height stays. If scratch cannot be allocated, ok turns
        // false and nothing is copied out.
        if ((h.descriptor & 0x20) == 0) {
            uint8_t* scratch = static_cast<uint8_t*>(std::malloc(rowSize));
            ok = scratch != nullptr;
            for (size_t i = 0; ok && i < height / 2; ++i) {
                uint8_t* top = buffer + i * rowSize;
                uint8_t* bottom = buffer + (height - 1 - i) * rowSize;
                std::memcpy(scratch, top, rowSize);
                std::memcpy(top, bottom, rowSize);
                std::memcpy(bottom, scratch, rowSize);
            }
            std::free(scratch);
        }
    }
    if (ok) {
        // When the pitch matches, one copy is enough; otherwise rows are copied one at a time,
        // leaving each locked row's bytes past rowSize untouched.
        if (levels[0].pitch == rowSize) {
            std::memcpy(levels[0].bits, buffer, bufferSize);
        } else {
            for (size_t y = 0; y < height; ++y)
                std::memcpy(levels[0].bits + y * levels[0].pitch, buffer + y * rowSize, rowSize);
        }
    }
    std::free(buffer);
}

} // namespace velmara::video
