/*
 * Reads JPEG files through jpeg_decoder. open runs a decoder over the file only as far as its
 * frame header and reports the size, one mip level and a format picked by component count. read
 * runs a fresh decoder over the file, requires the same size and a pitch wide enough for a row,
 * and copies decoded rows into level 0 only, converting bytes for the format. Each method releases
 * its decoder's stream and memory before returning.
 */
#include "engine/video/JPGImageReader.h"

#include "engine/filesystem/File.h"
#include "engine/video/JpegDecoder.h"
#include "engine/video/JpegDecoderFileStream.h"

#include <cstring>

namespace velmara::video {

JPGImageReader::JPGImageReader() : IImageReader("jpg\0jpeg\0") {}

bool JPGImageReader::open(filesystem::File* file, ImageInfo& info)
{
    // Only the extension is checked here; the decoder's constructor then reads up to the frame
    // header and reports any failure through get_error_code.
    if (!hasOurExtension(file))
        return false;
    JpegDecoderFileStream stream(file);
    jpeg_decoder decoder(&stream);
    const bool ok = decoder.get_error_code() == 0;
    if (ok) {
        info.width = decoder.get_width();
        info.height = decoder.get_height();
        info.levels = 1;
        // A lone grey component becomes A8, anything more X8R8G8B8.
        info.format = decoder.get_num_components() > 1 ? Format::X8R8G8B8 : Format::A8;
    }
    decoder.free_all_blocks();
    return ok;
}

void JPGImageReader::read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                          uint32_t count)
{
    if (!file || !levels || count == 0 || !levels[0].bits)
        return;
    JpegDecoderFileStream stream(file);
    jpeg_decoder decoder(&stream);
    const size_t width = size_t(info.width);
    const size_t step = formatBytesPerPixel(info.format);
    const size_t rowSize = width * step;
    // The decoder's rows must fit the level that was made from its size.
    if (decoder.get_error_code() == 0 && decoder.get_width() == info.width && decoder.get_height() == info.height
        && levels[0].pitch >= rowSize && decoder.begin_decoding() == 0) {
        const int32_t source = decoder.get_bytes_per_pixel();
        for (int32_t y = 0; y < info.height; ++y) {
            const uint8_t* row = nullptr;
            uint32_t length = 0;
            // A failed or short row stops the loop; the rows below keep what the level held.
            if (decoder.decode(&row, &length) != 0 || length < width * size_t(source))
                break;
            uint8_t* out = levels[0].bits + size_t(levels[0].pitch) * size_t(y);
            // The whole row is cleared first, so any byte a branch below leaves alone, or a row no
            // branch handles, reads as 0.
            std::memset(out, 0, rowSize);
            // The decoder gives R, G, B and a spare byte; they are written as B, G, R and an
            // opaque alpha of 255.
            if (source == 4 && step >= 4) {
                for (size_t x = 0; x < width; ++x, out += step, row += 4) {
                    out[0] = row[2];
                    out[1] = row[1];
                    out[2] = row[0];
                    out[3] = 255;
                }
            } else if (source == 1 && step == 1) {
                std::memcpy(out, row, width);
            } else if (source == 1 && step >= 4) {
                // A grey image that the device took in a colour format in
                // place of its alpha format: the grey still is the alpha.
                for (size_t x = 0; x < width; ++x, out += step) {
                    out[0] = out[1] = out[2] = 255;
                    out[3] = row[x];
                }
            }
        }
    }
    decoder.free_all_blocks();
}

} // namespace velmara::video
