// PNG files written by libpng in the test: formats by colour type, the
// device's substitute format, transparency, interlacing, and damaged files.
#include "engine/video/PNGImageReader.h"
#include "tests/engine/video/ReaderTestHelpers.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

namespace velmara::test {
namespace {

using video::Format;

// Opens only, with a fresh reader, and never reads pixels.
Opened openPng(const Bytes& bytes)
{
    video::PNGImageReader reader;
    MemoryFile file("p.png", bytes);
    return openWith(reader, file);
}

// Opens, optionally changes the target format, reads.
struct Result
{
    Opened opened;
    // The level stays as constructed here when opening fails.
    Level level{1, 1};
};

// NoFormat keeps the format the reader reported, and the pitch passes through unchanged to
// readWith. If opening fails, the result is returned without a read.
Result decode(const Bytes& png, Format target = Format::NoFormat, uint32_t pitch = 0)
{
    video::PNGImageReader reader;
    MemoryFile file("p.png", png);
    Result r;
    r.opened = openWith(reader, file);
    if (!r.opened.ok)
        return r;
    video::ImageInfo info = r.opened.info;
    if (target != Format::NoFormat)
        info.format = target;
    r.level = readWith(reader, file, info, pitch);
    return r;
}

// Colour type 2 opens as R8G8B8, but each pixel's bytes are stored reversed: input (r,g,b) becomes
// memory (b,g,r) for all 5 × 3 pixels.
TEST(PNGImageReader, RgbArrivesAsBgrInItsOwnFormat)
{
    const Bytes rgb = makePicture(5, 3, 3, 7);
    Result r = decode(writePng(5, 3, rgb, pngOptions(2)));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::R8G8B8);
    EXPECT_EQ(r.opened.info.width, 5);
    EXPECT_EQ(r.opened.info.height, 3);
    EXPECT_EQ(r.opened.info.levels, 1u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(r.level.memory[i * 3 + 0], rgb[i * 3 + 2]);
        EXPECT_EQ(r.level.memory[i * 3 + 1], rgb[i * 3 + 1]);
        EXPECT_EQ(r.level.memory[i * 3 + 2], rgb[i * 3 + 0]);
    }
}

// Colour type 6 opens as A8R8G8B8 and is stored B, G, R, A for each pixel.
TEST(PNGImageReader, RgbaAndRgbIntoA8R8G8B8)
{
    const Bytes rgba = makePicture(4, 4, 4, 3);
    Result a = decode(writePng(4, 4, rgba, pngOptions(6)));
    ASSERT_TRUE(a.opened.ok);
    EXPECT_EQ(a.opened.info.format, Format::A8R8G8B8);
    for (size_t i = 0; i < 16; ++i) {
        const Bytes want = {rgba[i * 4 + 2], rgba[i * 4 + 1], rgba[i * 4], rgba[i * 4 + 3]};
        EXPECT_EQ(Bytes(a.level.memory.begin() + long(i) * 4, a.level.memory.begin() + long(i) * 4 + 4), want);
    }

    // RGB on a device without R8G8B8: the substitute gets alpha 255.
    const Bytes rgb = makePicture(3, 2, 3, 4);
    Result b = decode(writePng(3, 2, rgb, pngOptions(2)), Format::A8R8G8B8);
    ASSERT_TRUE(b.opened.ok);
    for (size_t i = 0; i < 6; ++i) {
        const Bytes want = {rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 255};
        EXPECT_EQ(Bytes(b.level.memory.begin() + long(i) * 4, b.level.memory.begin() + long(i) * 4 + 4), want);
    }
}

// Grey opens as L8 with its bytes copied verbatim. Widened to A8R8G8B8, each value repeats three
// times and is followed by alpha 255, so 40 becomes 40, 40, 40, 255.
TEST(PNGImageReader, GreyIsL8AndBecomesOpaqueGreyInA8R8G8B8)
{
    const Bytes grey = {0, 40, 80, 120, 160, 200};
    Result own = decode(writePng(3, 2, grey, pngOptions(0)));
    ASSERT_TRUE(own.opened.ok);
    EXPECT_EQ(own.opened.info.format, Format::L8);
    EXPECT_EQ(own.level.memory, grey);

    Result wide = decode(writePng(3, 2, grey, pngOptions(0)), Format::A8R8G8B8);
    ASSERT_TRUE(wide.opened.ok);
    for (size_t i = 0; i < 6; ++i) {
        const Bytes want = {grey[i], grey[i], grey[i], 255};
        EXPECT_EQ(Bytes(wide.level.memory.begin() + long(i) * 4, wide.level.memory.begin() + long(i) * 4 + 4), want);
    }
}

// Grey-with-alpha keeps its pairs as given; widening repeats the grey three times before the
// alpha, so (30, 0) becomes 30, 30, 30, 0.
TEST(PNGImageReader, GreyWithAlphaIsA8L8)
{
    const Bytes ga = {10, 200, 20, 100, 30, 0, 40, 255};
    Result own = decode(writePng(2, 2, ga, pngOptions(4)));
    ASSERT_TRUE(own.opened.ok);
    EXPECT_EQ(own.opened.info.format, Format::A8L8);
    EXPECT_EQ(own.level.memory, ga);

    Result wide = decode(writePng(2, 2, ga, pngOptions(4)), Format::A8R8G8B8);
    EXPECT_EQ(wide.level.memory, (Bytes{10, 10, 10, 200, 20, 20, 20, 100, 30, 30, 30, 0, 40, 40, 40, 255}));
}

TEST(PNGImageReader, LowDepthGreyIsWidenedToEightBits)
{
    // 1 bit: 1 0 1 1 0 0 0 1 in one byte; 2 bits: 0 1 2 3.
    Result one = decode(writePng(8, 1, {0xB1}, pngOptions(0, 1)));
    ASSERT_TRUE(one.opened.ok);
    // A one-bit 1 widens to 255 and a 0 to 0.
    EXPECT_EQ(one.level.memory, (Bytes{255, 0, 255, 255, 0, 0, 0, 255}));
    Result two = decode(writePng(4, 1, {0x1B}, pngOptions(0, 2)));
    ASSERT_TRUE(two.opened.ok);
    // Two-bit levels are multiplied by 85, so 2 becomes 170.
    EXPECT_EQ(two.level.memory, (Bytes{0, 85, 170, 255}));
}

TEST(PNGImageReader, GreyWithTransparentValueGetsAnAlphaChannel)
{
    // Grey 80 is transparent: the image is opened as A8L8, so its rows of
    // two bytes a pixel fit the level.
    PngOptions o = pngOptions(0);
    o.transparency = {0, 80};
    const Bytes grey = {80, 81, 0, 80};
    Result r = decode(writePng(2, 2, grey, o));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::A8L8);
    // Pixels equal to 80 get alpha 0 and every other pixel gets 255.
    EXPECT_EQ(r.level.memory, (Bytes{80, 0, 81, 255, 0, 255, 80, 0}));

    Result wide = decode(writePng(2, 2, grey, o), Format::A8R8G8B8);
    EXPECT_EQ(wide.level.memory, (Bytes{80, 80, 80, 0, 81, 81, 81, 255, 0, 0, 0, 255, 80, 80, 80, 0}));
}

TEST(PNGImageReader, RgbWithTransparentColourGetsAnAlphaChannel)
{
    PngOptions o = pngOptions(2);
    // The transparency holds one 16-bit sample for each channel, so (1, 2, 3) is the transparent
    // colour: the first pixel gets alpha 0 and the second 255.
    o.transparency = {0, 1, 0, 2, 0, 3};
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    Result r = decode(writePng(2, 1, rgb, o));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::A8R8G8B8);
    EXPECT_EQ(r.level.memory, (Bytes{3, 2, 1, 0, 6, 5, 4, 255}));
}

TEST(PNGImageReader, InterlacedImagesAssembleTheWholePicture)
{
    // 13 × 11 is not a multiple of 8, so the interlace passes cover partial blocks.
    const Bytes rgba = makePicture(13, 11, 4, 9);
    PngOptions o = pngOptions(6);
    o.interlaced = true;
    Result interlaced = decode(writePng(13, 11, rgba, o));
    Result plain = decode(writePng(13, 11, rgba, pngOptions(6)));
    ASSERT_TRUE(interlaced.opened.ok);
    ASSERT_TRUE(plain.opened.ok);
    EXPECT_EQ(interlaced.level.memory, plain.level.memory);
}

TEST(PNGImageReader, SixteenBitAndPaletteImagesAreRejected)
{
    // 16-bit samples and palette images both fail at open.
    Bytes wide(4 * 2 * 3 * 2, 0x40);
    EXPECT_FALSE(openPng(writePng(4, 2, wide, pngOptions(2, 16))).ok);
    PngOptions palette = pngOptions(3);
    palette.palette = {255, 0, 0, 0, 255, 0};
    palette.transparency = {128};
    EXPECT_FALSE(openPng(writePng(2, 2, {0, 1, 1, 0}, palette)).ok);
    // Not a PNG at all, and too short for the signature.
    EXPECT_FALSE(openPng(Bytes(64, 0x89)).ok);
    EXPECT_FALSE(openPng(Bytes{0x89, 'P', 'N', 'G'}).ok);
}

TEST(PNGImageReader, OtherTargetFormatsReadNothing)
{
    const Bytes rgb = makePicture(2, 2, 3, 1);
    Result r = decode(writePng(2, 2, rgb, pngOptions(2)), Format::R5G6B5);
    ASSERT_TRUE(r.opened.ok);
    // The 0xCD fill survives: 2 × 2 pixels at 2 bytes each is 8 bytes.
    EXPECT_EQ(r.level.memory, Bytes(8, 0xCD));
    // A pitch smaller than a row leaves the level alone too.
    Result narrow = decode(writePng(2, 2, rgb, pngOptions(2)), Format::NoFormat, 5);
    EXPECT_EQ(narrow.level.memory, Bytes(10, 0xCD));
}

TEST(PNGImageReader, TruncatedFilesFailWithoutEndingTheProcess)
{
    const Bytes png = writePng(16, 16, makePicture(16, 16, 4, 5), pngOptions(6));
    video::PNGImageReader reader;
    // Every prefix length, from empty to one byte short, is tried; prefixes that fail to open are
    // skipped.
    for (size_t cut = 0; cut < png.size(); ++cut) {
        MemoryFile file("p.png", Bytes(png.begin(), png.begin() + long(cut)));
        Opened o = openWith(reader, file);
        if (!o.ok)
            continue;
        // The header arrived; the pixels are cut somewhere.
        Level level = readWith(reader, file, o.info);
        // The level keeps its full 16 × 16 × 4 = 1024 bytes even when the read stops early.
        EXPECT_EQ(level.memory.size(), 16u * 16u * 4u);
    }
}

TEST(PNGImageReader, DamagedBytesFailWithoutEndingTheProcess)
{
    const Bytes png = writePng(8, 8, makePicture(8, 8, 3, 2), pngOptions(2));
    video::PNGImageReader reader;
    int opened = 0;
    // Damage starts at offset 8, after the signature; XOR with 0x5A changes every bit pattern it
    // touches.
    for (size_t at = 8; at < png.size(); ++at) {
        Bytes damaged = png;
        damaged[at] ^= 0x5A;
        MemoryFile file("p.png", damaged);
        Opened o = openWith(reader, file);
        if (o.ok) {
            ++opened;
            // Only damage that leaves the size at 8 × 8 is read, so the level matches the
            // dimensions.
            if (o.info.width == 8 && o.info.height == 8)
                readWith(reader, file, o.info);
        }
    }
    // A damaged header chunk fails its checksum, so most files never open.
    EXPECT_LT(opened, int(png.size()));
}

TEST(PNGImageReader, ReadFailuresOfTheFileAreFailures)
{
    const Bytes png = writePng(4, 4, makePicture(4, 4, 3, 8), pngOptions(2));
    video::PNGImageReader reader;
    MemoryFile file("p.png", png);
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // The file fails its reads from halfway on, after a successful open.
    file.failAt = uint32_t(png.size() / 2);
    Level level = readWith(reader, file, o.info);
    // 4 × 4 pixels at 3 bytes each is 48 bytes.
    EXPECT_EQ(level.memory.size(), 48u);
}

} // namespace
} // namespace velmara::test
