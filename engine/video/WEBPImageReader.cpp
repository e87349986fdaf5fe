/*
 * Reads WebP images through libwebp, lossy or lossless. open accepts a file only by its extension
 * and its first 30 bytes: the RIFF and WEBP tags, then the size and alpha flag that libwebp reads
 * from them, giving one level in a four-byte-per-pixel format. read expects that info: it loads
 * the whole file into a heap buffer and decodes it as BGRA straight into the first locked level,
 * only when the file's size still matches info. Further levels passed to read are not touched.
 */
#include "engine/video/WEBPImageReader.h"

#include "engine/filesystem/File.h"

#include <webp/decode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velmara::video {

namespace {

// Enough for the RIFF header and the first chunk's header with the image
// size in every WebP layout.
constexpr uint32_t kHeaderBytes = 30;

bool riffWebp(const uint8_t* bytes)
{
    // Bytes 4 to 7, the RIFF length, are not looked at.
    return std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

} // namespace

WEBPImageReader::WEBPImageReader() : IImageReader("webp\0") {}

bool WEBPImageReader::open(filesystem::File* file, ImageInfo& info)
{
    if (!hasOurExtension(file) || file->size() < kHeaderBytes)
        return false;
    uint8_t bytes[kHeaderBytes];
    if (!file->seek(0) || !readBytes(file, bytes, kHeaderBytes) || !riffWebp(bytes))
        return false;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, kHeaderBytes, &features) != VP8_STATUS_OK)
        return false;
    if (features.width <= 0 || features.height <= 0 || features.width > kMaxSide || features.height > kMaxSide)
        return false;
    info.width = features.width;
    info.height = features.height;
    info.levels = 1;
    // Both formats take four bytes per pixel, which read's pitch check and BGRA decoding rely on.
    info.format = features.has_alpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    return true;
}

void WEBPImageReader::read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                           uint32_t count)
{
    if (!file || !levels || count == 0 || !levels[0].bits || info.height <= 0)
        return;
    // A negative stride would make libwebp write upwards from the level.
    if (levels[0].pitch > uint32_t(INT32_MAX) || levels[0].pitch < uint64_t(info.width) * 4)
        return;
    const uint32_t size = file->size();
    // At least one byte is asked for, so an empty file is not taken for a failed allocation.
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!buffer)
        return;
    WebPBitstreamFeatures features;
    // Decoding only when the whole file's size equals info keeps the output within pitch times
    // height of the level.
    if (file->seek(0) && readBytes(file, buffer, size) && WebPGetFeatures(buffer, size, &features) == VP8_STATUS_OK
        && features.width == info.width && features.height == info.height) {
        // libwebp checks the stride and the output size itself.
        WebPDecodeBGRAInto(buffer, size, levels[0].bits, size_t(levels[0].pitch) * size_t(info.height),
                           int(levels[0].pitch));
    }
    // Reached on every path after the allocation, decoded or not.
    std::free(buffer);
}

} // namespace velmara::video
