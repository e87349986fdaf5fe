#include "engine/video/PNGImageReader.h"

#include "engine/filesystem/File.h"

#include <png.h>

#include <csetjmp>

namespace velmara::video {

namespace {

// libpng's errors and warnings arrive here. An error jumps back to the
// setjmp of the function that called into libpng, which then reports
// failure; without this libpng would end the process on a damaged file.
void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<filesystem::File*>(png_get_io_ptr(png));
    const uint32_t before = file->position();
    if (length > 0xFFFFFFFFu || !file->read(data, uint32_t(length)) || file->position() - before != length)
        png_error(png, "read past the end of the file");
}

// The format an image has by its colour type: a transparency chunk adds an
// alpha channel, as libpng's expansion turns it into one.
Format naturalFormat(int colourType, bool transparency)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return transparency ? Format::A8L8 : Format::L8;
    case PNG_COLOR_TYPE_RGB: return transparency ? Format::A8R8G8B8 : Format::R8G8B8;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return Format::A8L8;
    case PNG_COLOR_TYPE_RGB_ALPHA: return Format::A8R8G8B8;
    default: return Format::NoFormat;
    }
}

struct Png
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    bool create(filesystem::File* file)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (!png)
            return false;
        info = png_create_info_struct(png);
        if (!info)
            return false;
        png_set_read_fn(png, file, readFromFile);
        png_set_user_limits(png, IImageReader::kMaxSide, IImageReader::kMaxSide);
        return true;
    }
    ~Png() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct Header
{
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
    bool transparency;
};

// Everything libpng may fail in runs inside the functions below, which hold
// no object with a destructor, so a long jump out of libpng skips nothing.
bool readHeader(png_structp png, png_infop info, bool signatureRead, Header* h)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (signatureRead)
        png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &h->width, &h->height, &h->bitDepth, &h->colourType, &interlace, nullptr, nullptr);
    h->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

struct RowSetup
{
    Format natural;
    Format target;
    bool transparency;
    int bitDepth;
};

// Sets up libpng's transformations, checks the rows fit the level and
// reads them; every pass of an interlaced image lands on the same rows.
bool readRows(png_structp png, png_infop info, const RowSetup* s, const LockedLevels::Entry* level,
              uint32_t width, uint32_t height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (s->target == s->natural) {
        if (s->natural == Format::L8 || s->natural == Format::A8L8) {
            if (s->bitDepth < 8)
                png_set_expand_gray_1_2_4_to_8(png);
        }
        if (s->transparency)
            png_set_tRNS_to_alpha(png);
    } else {
        if (s->natural == Format::L8 || s->natural == Format::A8L8)
            png_set_gray_to_rgb(png);
        if ((s->natural == Format::L8 || s->natural == Format::R8G8B8) && !s->transparency)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    if (s->natural == Format::R8G8B8 || s->natural == Format::A8R8G8B8)
        png_set_bgr(png);
    png_set_expand(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t wanted = size_t(formatBytesPerPixel(s->target)) * width;
    if (rowBytes != wanted || level->pitch < rowBytes)
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < height; ++y)
            png_read_row(png, level->bits + size_t(level->pitch) * y, nullptr);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

PNGImageReader::PNGImageReader() : IImageReader("png\0") {}

bool PNGImageReader::open(filesystem::File* file, ImageInfo& info)
{
    if (!hasOurExtension(file))
        return false;
    png_byte signature[8];
    if (!file->seek(0) || !readBytes(file, signature, 8) || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    Png png;
    Header h{};
    if (!png.create(file) || !readHeader(png.png, png.info, true, &h) || h.bitDepth > 8)
        return false;
    const Format format = naturalFormat(h.colourType, h.transparency);
    if (format == Format::NoFormat)
        return false;
    info.width = int32_t(h.width);
    info.height = int32_t(h.height);
    info.levels = 1;
    info.format = format;
    return true;
}

void PNGImageReader::read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
                          uint32_t count)
{
    if (!file || !levels || count == 0 || !levels[0].bits || !file->seek(0))
        return;
    Png png;
    Header h{};
    if (!png.create(file) || !readHeader(png.png, png.info, false, &h) || h.bitDepth > 8)
        return;
    if (int64_t(h.width) != info.width || int64_t(h.height) != info.height)
        return;
    RowSetup setup{naturalFormat(h.colourType, h.transparency), info.format, h.transparency, h.bitDepth};
    if (setup.natural == Format::NoFormat)
        return;
    // Only the image's own format and A8R8G8B8 can be produced; for any
    // other target nothing is read.
    if (setup.target != setup.natural && setup.target != Format::A8R8G8B8)
        return;
    readRows(png.png, png.info, &setup, &levels[0], h.width, h.height);
}

} // namespace velmara::video
