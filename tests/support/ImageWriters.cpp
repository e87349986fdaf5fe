/*
 * Encodes test images to PNG, WEBP and JPEG in memory, and decodes JPEG back as a reference, each
 * through its C library. libpng and libjpeg report errors with longjmp. So writePng, writeJpeg and
 * decodeJpegReference create the library structs and free them in their own frames, while an
 * anonymous-namespace helper calls setjmp and makes every coding call, leaving no destructors to
 * skip. Each writer returns an empty vector on failure, and the decoder returns a ReferenceImage
 * of width 0. makePicture makes deterministic input samples for them.
 */
#include "tests/support/ImageWriters.h"

#include <png.h>
#include <webp/encode.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h wants FILE and size_t declared before it.
#include <jpeglib.h>

namespace velmara::test {
namespace {

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, so each chunk
// libpng emits is appended to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// Samples per pixel for each PNG colour type; palette images store one index per pixel, and
// unknown types count as 1.
int pngChannels(int colorType)
{
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// libpng's errors jump back here; no C++ object with a destructor lives in
// the frame that calls setjmp.
bool writePngRows(png_structp png, png_infop info, int width, int height, const Bytes& pixels,
                  const PngOptions& o, Bytes* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Must come before png_write_info so that the signature and header chunks land in out.
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), o.bitDepth, o.colorType,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (o.colorType == 3) {
        // Only whole RGB triples count: 10 palette bytes give 3 entries.
        const int n = int(o.palette.size() / 3);
        for (int i = 0; i < n && i < 256; ++i)
            palette[i] = png_color{o.palette[size_t(i) * 3], o.palette[size_t(i) * 3 + 1], o.palette[size_t(i) * 3 + 2]};
        png_set_PLTE(png, info, palette, n);
    }
    // Grey and RGB tRNS bytes are big-endian 16-bit samples, so {0x01, 0x02} gives grey 0x0102;
    // palette tRNS bytes are alpha values per entry, passed unchanged.
    if (!o.transparency.empty()) {
        const Bytes& t = o.transparency;
        png_color_16 colour{};
        if (o.colorType == 0 && t.size() >= 2) {
            colour.gray = png_uint_16(t[0] << 8 | t[1]);
            png_set_tRNS(png, info, nullptr, 0, &colour);
        } else if (o.colorType == 2 && t.size() >= 6) {
            colour.red = png_uint_16(t[0] << 8 | t[1]);
            colour.green = png_uint_16(t[2] << 8 | t[3]);
            colour.blue = png_uint_16(t[4] << 8 | t[5]);
            png_set_tRNS(png, info, nullptr, 0, &colour);
        } else if (o.colorType == 3) {
            png_set_tRNS(png, info, t.data(), int(t.size()), nullptr);
        }
    }
    png_write_info(png, info);
    // Packed row length rounded up to whole bytes: width 5, palette, depth 4 gives (20 + 7) / 8 =
    // 3; width 4, RGB, depth 8 gives 12.
    const size_t rowBytes = (size_t(width) * size_t(pngChannels(o.colorType)) * size_t(o.bitDepth) + 7) / 8;
    // Gives 7 for Adam7 and 1 otherwise; in each pass libpng takes only that pass's pixels from
    // each full row, so every row is fed once per pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels.data() + rowBytes * size_t(y));
    png_write_end(png, info);
    return true;
}

// manager must stay the first member: libjpeg keeps a pointer to it in err, and the casts below
// turn that pointer back into the whole JpegError to reach jump.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Stands in for libjpeg's default error exit, which ends the process, and jumps back to the setjmp
// of the helper that was running.
void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Drops warnings and trace messages instead of printing them.
void jpegSilence(j_common_ptr, int) {}

bool compressJpeg(jpeg_compress_struct* c, int width, int height, const uint8_t* samples, const JpegOptions& o,
                  unsigned char** buffer, unsigned long* size)
{
    // Errors from every libjpeg call below, jpeg_create_compress included, return here, so c->err
    // must already point into a JpegError.
    if (setjmp(reinterpret_cast<JpegError*>(c->err)->jump))
        return false;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, buffer, size);
    c->image_width = JDIMENSION(width);
    c->image_height = JDIMENSION(height);
    c->input_components = o.components;
    // Set before jpeg_set_defaults, which derives the stored colour space from it (YCbCr for RGB
    // input).
    c->in_color_space = o.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // This resets quality, sampling and restart settings, so all tuning has to follow it.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, o.quality, TRUE);
    // Luma takes the option's factors and both chroma components 1 x 1, so the default 2 x 2 gives
    // 4:2:0.
    if (o.components == 3) {
        c->comp_info[0].h_samp_factor = o.hSampling;
        c->comp_info[0].v_samp_factor = o.vSampling;
        for (int i = 1; i < 3; ++i)
            c->comp_info[i].h_samp_factor = c->comp_info[i].v_samp_factor = 1;
    }
    // With restart_in_rows at 0, the interval counts MCUs; restartMcus 0 writes no restart
    // markers.
    c->restart_in_rows = 0;
    c->restart_interval = unsigned(o.restartMcus);
    if (o.progressive)
        jpeg_simple_progression(c);
    jpeg_start_compress(c, TRUE);
    const size_t stride = size_t(width) * size_t(o.components);
    while (c->next_scanline < c->image_height) {
        // The row type is non-const, but compressing only reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(samples + stride * c->next_scanline);
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

bool decompressJpeg(jpeg_decompress_struct* d, const Bytes& jpeg, ReferenceImage* out)
{
    if (setjmp(reinterpret_cast<JpegError*>(d->err)->jump))
        return false;
    jpeg_create_decompress(d);
    jpeg_mem_src(d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK)
        return false;
    // Decode options take effect only between jpeg_read_header and jpeg_start_decompress.
    d->dct_method = JDCT_ISLOW;
    d->do_fancy_upsampling = FALSE;
    d->out_color_space = d->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(d);
    // The output sizes are known only after jpeg_start_decompress, so the buffer is sized here.
    out->width = int(d->output_width);
    out->height = int(d->output_height);
    out->components = d->output_components;
    const size_t stride = size_t(out->width) * size_t(out->components);
    out->samples.resize(stride * size_t(out->height));
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = out->samples.data() + stride * d->output_scanline;
        jpeg_read_scanlines(d, &row, 1);
    }
    jpeg_finish_decompress(d);
    return true;
}

} // namespace

Bytes writePng(int width, int height, const Bytes& pixels, const PngOptions& options)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A missing struct or a failed write gives empty output rather than a truncated file.
    if (!info || !writePngRows(png, info, width, height, pixels, options, &out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes writeWebp(int width, int height, const Bytes& rgba, bool withAlpha, bool lossless)
{
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return {};
    config.lossless = lossless ? 1 : 0;
    config.quality = 90.0f;
    // Lossless keeps the colour under fully transparent pixels too.
    config.exact = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return {};
    // Lossless encodes from ARGB and lossy from YUV; use_argb chooses which form the import fills.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = width;
    picture.height = height;
    Bytes rgb;
    int ok = 0;
    if (withAlpha) {
        ok = WebPPictureImportRGBA(&picture, rgba.data(), width * 4);
    } else {
        rgb.reserve(size_t(width) * size_t(height) * 3);
        // Keeps three of each four bytes: 8 bytes (2 pixels) give 6, and a trailing partial pixel
        // is ignored.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
        ok = WebPPictureImportRGB(&picture, rgb.data(), width * 3);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // WebPMemoryWrite appends each encoded chunk to the writer in custom_ptr; the result is copied
    // out before the writer is cleared.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    Bytes out;
    if (ok && WebPEncode(&config, &picture))
        out.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return out;
}

Bytes writeJpeg(int width, int height, const Bytes& samples, const JpegOptions& options)
{
    jpeg_compress_struct c{};
    JpegError error{};
    c.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    if (compressJpeg(&c, width, height, samples.data(), options, &buffer, &size))
        out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest leaves its buffer for the caller to free, so it is freed even after a failure.
    std::free(buffer);
    return out;
}

ReferenceImage decodeJpegReference(const Bytes& jpeg)
{
    jpeg_decompress_struct d{};
    JpegError error{};
    d.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    ReferenceImage out;
    if (!decompressJpeg(&d, jpeg, &out))
        out = ReferenceImage{};
    jpeg_destroy_decompress(&d);
    return out;
}

Bytes makePicture(int width, int height, int channels, uint32_t seed)
{
    Bytes out(size_t(width) * size_t(height) * size_t(channels));
    // The state advances once per sample, in row, column, channel order, so a seed always gives
    // the same picture.
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                state = state * 1103515245u + 12345u;
                // Channel c % 3 picks the gradient: 0 across x, 1 down y, 2 along the diagonal;
                // width 5 and x = 2 give 510 / 4 = 127. The guards keep a width or height of 1
                // from dividing by zero.
                const int base = (x * 255 / (width > 1 ? width - 1 : 1)) * (c % 3 == 0)
                               + (y * 255 / (height > 1 ? height - 1 : 1)) * (c % 3 == 1)
                               + ((x + y) * 255 / (width + height)) * (c % 3 == 2);
                const int noise = int((state >> 16) % 17) - 8;
                // A fourth channel runs the x gradient reversed; noise of -8..8 is added and the
                // sum clamped, so 250 + 8 gives 255.
                int v = (c == 3 ? 255 - base : base) + noise;
                out[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)] =
                    uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return out;
}

} // namespace velmara::test
