// Test images made in code: PNG through libpng, WEBP through libwebp, and
// JPEG through libjpeg-turbo, which also serves as the reference decoder.
#pragma once

#include <cstdint>
#include <vector>

namespace velmara::test {

using Bytes = std::vector<uint8_t>;

struct PngOptions
{
    int colorType = 2;        // PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA)
    int bitDepth = 8;
    bool interlaced = false;
    Bytes palette;            // RGB triples, for colour type 3
    Bytes transparency;       // the tRNS chunk's bytes as written (grey: 2, RGB: 6, palette: one a entry)
};

inline PngOptions pngOptions(int colorType, int bitDepth = 8)
{
    PngOptions o;
    o.colorType = colorType;
    o.bitDepth = bitDepth;
    return o;
}

// pixels holds the samples of each row packed as libpng expects them for
// the colour type and depth (rows of ceil(width * channels * depth / 8) bytes).
Bytes writePng(int width, int height, const Bytes& pixels, const PngOptions& options);

// RGBA samples (4 bytes a pixel, rows of width * 4); alpha is written only
// when withAlpha. Lossless keeps the samples exact.
Bytes writeWebp(int width, int height, const Bytes& rgba, bool withAlpha, bool lossless);

struct JpegOptions
{
    int components = 3;       // 1 grey, 3 YCbCr
    int quality = 90;
    int hSampling = 2;        // luma sampling factors
    int vSampling = 2;
    bool progressive = false;
    int restartMcus = 0;
};

// samples: rows of width * components bytes (RGB or grey).
Bytes writeJpeg(int width, int height, const Bytes& samples, const JpegOptions& options);

struct ReferenceImage
{
    int width = 0;
    int height = 0;
    int components = 0;       // 1 grey, 3 RGB
    Bytes samples;            // rows of width * components bytes
};

// libjpeg-turbo's decode with the accurate integer transform and replicated
// chroma; empty (width 0) when it fails.
ReferenceImage decodeJpegReference(const Bytes& jpeg);

// A deterministic picture: gradients plus a little seeded noise, so that
// every channel differs from its neighbours.
Bytes makePicture(int width, int height, int channels, uint32_t seed);

} // namespace velmara::test
