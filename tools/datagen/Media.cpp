/*
 * Encodes in-memory pictures, atlas and font descriptions, and stereo sample buffers into files,
 * and gives Picture its clipped drawing operations. Every writer creates the folders on the path
 * with makeParents before opening its file, and FileCloser closes that file on every return; the
 * byte writers share writeBytes. Picture stores pixels as R, G, B, A bytes, while colours are
 * passed as 0xAARRGGBB words, so fillRect and argbAt convert between the two orders. Each writer
 * reports failure by returning false.
 */
#include "tools/datagen/Media.h"

#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace datagen {

namespace {

// Closes the file when the writer returns, on every path; a null handle from a failed fopen is
// left alone.
struct FileCloser {
    std::FILE* file;
    ~FileCloser()
    {
        if (file != nullptr)
            std::fclose(file);
    }
};

// Low byte first, and only the low 16 bits: 0x00E9 is written as E9 00.
void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// An empty buffer still creates or truncates the file and succeeds without calling fwrite;
// otherwise every byte must be written.
bool writeBytes(const std::string& path, const void* data, size_t size)
{
    if (!makeParents(path))
        return false;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (out.file == nullptr)
        return false;
    return size == 0 || std::fwrite(data, 1, size, out.file) == size;
}

} // namespace

// The pixel buffer is sized as w * h * 4, computed in size_t, and then filled with the colour.
Picture::Picture(int w, int h, uint32_t argb) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4)
{
    fillRect(0, 0, w, h, argb);
}

// Clips to the picture: rows and columns start at 0 when x or y is negative and stop at the edge,
// so only the overlap is touched. The colour is split into the stored byte order: 0x80FF0000
// becomes 255, 0, 0, 128.
void Picture::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    for (int row = y < 0 ? 0 : y; row < y + h && row < height; ++row) {
        for (int column = x < 0 ? 0 : x; column < x + w && column < width; ++column) {
            uint8_t* p = &rgba[(size_t(row) * size_t(width) + size_t(column)) * 4];
            p[0] = uint8_t(argb >> 16);
            p[1] = uint8_t(argb >> 8);
            p[2] = uint8_t(argb);
            p[3] = uint8_t(argb >> 24);
        }
    }
}

// Sets each pixel whose offset satisfies dx² + dy² ≤ r², through fillRect so that it is clipped;
// radius 1 sets the centre and its four neighbours, radius 0 only the centre, and a negative
// radius sets nothing.
void Picture::fillCircle(int cx, int cy, int radius, uint32_t argb)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy <= radius * radius)
                fillRect(cx + dx, cy + dy, 1, 1, argb);
        }
    }
}

// The top and bottom rows are drawn first, then the left and right columns; the corners are
// written twice with the same colour.
void Picture::outline(int x, int y, int w, int h, uint32_t argb)
{
    fillRect(x, y, w, 1, argb);
    fillRect(x, y + h - 1, w, 1, argb);
    fillRect(x, y, 1, h, argb);
    fillRect(x + w - 1, y, 1, h, argb);
}

// Copies whole pixels, alpha included, with no blending; source pixels that fall outside this
// picture are skipped one by one.
void Picture::blit(const Picture& other, int x, int y)
{
    for (int row = 0; row < other.height; ++row) {
        if (y + row < 0 || y + row >= height)
            continue;
        for (int column = 0; column < other.width; ++column) {
            if (x + column < 0 || x + column >= width)
                continue;
            const uint8_t* from = &other.rgba[(size_t(row) * size_t(other.width) + size_t(column)) * 4];
            uint8_t* to = &rgba[(size_t(y + row) * size_t(width) + size_t(x + column)) * 4];
            std::copy(from, from + 4, to);
        }
    }
}

// Rebuilds the 0xAARRGGBB word from the stored bytes, the inverse of the split in fillRect.
uint32_t Picture::argbAt(int x, int y) const
{
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// libpng reports errors by jumping back to the setjmp point, where its structures are destroyed
// and false is returned. Rows are passed one at a time straight from rgba, which already has the
// 8-bit RGBA layout the header declares.
bool writePng(const std::string& path, const Picture& picture)
{
    if (!makeParents(path))
        return false;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (out.file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < picture.height; ++row)
        png_write_row(png, &picture.rgba[size_t(row) * size_t(picture.width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJpeg(const std::string& path, const Picture& picture, int quality)
{
    if (!makeParents(path))
        return false;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (out.file == nullptr)
        return false;
    jpeg_compress_struct compress;
    jpeg_error_mgr errors;
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    jpeg_stdio_dest(&compress, out.file);
    compress.image_width = JDIMENSION(picture.width);
    compress.image_height = JDIMENSION(picture.height);
    // JPEG has no alpha here: three components, and the loop below copies only R, G and B of each
    // pixel into a one-row buffer.
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, TRUE);
    jpeg_start_compress(&compress, TRUE);
    std::vector<uint8_t> row(size_t(picture.width) * 3);
    while (compress.next_scanline < compress.image_height) {
        const uint8_t* source = &picture.rgba[size_t(compress.next_scanline) * size_t(picture.width) * 4];
        for (int x = 0; x < picture.width; ++x) {
            row[size_t(x) * 3] = source[x * 4];
            row[size_t(x) * 3 + 1] = source[x * 4 + 1];
            row[size_t(x) * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    return true;
}

bool writeDds(const std::string& path, const Picture& picture)
{
    // The four-byte magic comes before the 124-byte header, whose first field is its own size; at
    // stores each 32-bit field little-endian at its byte offset.
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    std::vector<uint8_t> header(124, 0);
    auto at = [&header](size_t offset, uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            header[offset + i] = uint8_t(value >> (8 * i));
    };
    at(0, 124);
    at(4, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    at(8, uint32_t(picture.height));
    at(12, uint32_t(picture.width));
    at(16, uint32_t(picture.width) * 4);
    at(72, 32);
    at(76, 0x41);  // RGB with alpha
    at(84, 32);
    at(88, 0x00FF0000);
    at(92, 0x0000FF00);
    at(96, 0x000000FF);
    at(100, 0xFF000000);
    at(104, 0x1000);  // a texture
    out.insert(out.end(), header.begin(), header.end());
    // Each pixel's bytes are written as B, G, R, A, which read as a little-endian 32-bit word is
    // the A8R8G8B8 the header declares.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        out.push_back(picture.rgba[i + 2]);
        out.push_back(picture.rgba[i + 1]);
        out.push_back(picture.rgba[i]);
        out.push_back(picture.rgba[i + 3]);
    }
    return writeBytes(path, out.data(), out.size());
}

// Offsets are written only when one of them is non-zero, and tags only when there are any. fps is
// printed with %g, so 10.0 prints as 10 and 12.5 as 12.5, and list joins numbers with single
// spaces, so {3, 4, 5} gives "3 4 5".
bool writeAtlasDescription(const std::string& path, const std::vector<AtlasFrame>& frames,
                           const std::vector<AtlasAnimation>& animations)
{
    auto list = [](const std::vector<unsigned>& numbers) {
        std::string out;
        for (unsigned n : numbers) {
            if (!out.empty())
                out += ' ';
            out += std::to_string(n);
        }
        return out;
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texture_atlas version=\"1\">\n";
    for (const AtlasFrame& f : frames) {
        text += "  <image name=\"" + f.name + "\" x=\"" + std::to_string(f.x) + "\" y=\"" + std::to_string(f.y) +
                "\" width=\"" + std::to_string(f.width) + "\" height=\"" + std::to_string(f.height) + "\"";
        if (f.offsetX != 0 || f.offsetY != 0)
            text += " offset_x=\"" + std::to_string(f.offsetX) + "\" offset_y=\"" + std::to_string(f.offsetY) + "\"";
        text += "/>\n";
    }
    for (const AtlasAnimation& a : animations) {
        char fps[32];
        std::snprintf(fps, sizeof fps, "%g", a.fps);
        text += "  <animation name=\"" + a.name + "\" fps=\"" + fps + "\" frames_count=\"" +
                std::to_string(a.frames.size()) + "\" frames=\"" + list(a.frames) + "\"";
        if (!a.tags.empty())
            text += " tags_count=\"" + std::to_string(a.tags.size()) + "\" tags=\"" + list(a.tags) + "\"";
        text += "/>\n";
    }
    text += "</texture_atlas>\n";
    return writeText(path, text);
}

// Each UTF-16 unit is written low byte first through put16; an empty string gives an empty file.
bool writeFontDescription(const std::string& path, const std::u16string& words)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : words)
        put16(bytes, unit);
    return writeBytes(path, bytes.data(), bytes.size());
}

// Encodes two channels at VBR quality 0.3, and the three header packets are flushed to their own
// pages before any audio page. Samples alternate left and right; frames is size / 2, so a trailing
// odd sample is dropped. If encoder setup fails, false is returned before any file is created.
bool writeOgg(const std::string& path, const std::vector<int16_t>& stereo, uint32_t rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, long(rate), 0.3f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x52555631);  // a fixed serial keeps the output reproducible

    std::vector<uint8_t> bytes;
    auto take = [&bytes](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        take(page);

    // Pulls each block the encoder has ready, analyses it, and moves the finished packets into
    // pages appended to bytes; it runs after every chunk and once more after end of stream.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    take(page);
            }
        }
    };
    const size_t frames = stereo.size() / 2;
    const size_t chunk = 1024;
    for (size_t at = 0; at < frames; at += chunk) {
        size_t count = frames - at < chunk ? frames - at : chunk;
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i) {
            // Scaled from int16 to [-1, 1) by dividing by 32768: 16384 becomes 0.5.
            buffer[0][i] = float(stereo[(at + i) * 2]) / 32768.0f;
            buffer[1][i] = float(stereo[(at + i) * 2 + 1]) / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
    }
    // Writing zero frames marks the end of the stream, so the last drain emits the final packets
    // and the flush closes the final page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        take(page);

    // Encoder state is cleared before the whole encoded stream is written to disk in one call.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writeBytes(path, bytes.data(), bytes.size());
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeBytes(path, text.data(), text.size());
}

// A bare file name has no parent and needs nothing done. Folders that already exist are not an
// error for create_directories, and a failure comes back through the error code rather than as an
// exception.
bool makeParents(const std::string& path)
{
    std::error_code error;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return true;
    std::filesystem::create_directories(parent, error);
    return !error;
}

} // namespace datagen
