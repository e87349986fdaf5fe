// The JPEG reader over the engine's decoder, against libjpeg-turbo's decode
// of the same files written by libjpeg-turbo in the test; and the stream
// that feeds the decoder from a file.
#include "engine/video/JPGImageReader.h"
#include "engine/video/JpegDecoderFileStream.h"
#include "tests/engine/video/ReaderTestHelpers.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmara::test {
namespace {

using video::Format;

struct Result
{
    // opened carries the outcome and info of opening; level is filled only when opening succeeded.
    Opened opened;
    Level level{1, 1};
};

Result decode(const Bytes& jpeg, const char* name = "j.jpg")
{
    // The default name ends in ".jpg", so the reader accepts the file by its extension.
    video::JPGImageReader reader;
    MemoryFile file(name, jpeg);
    Result r;
    r.opened = openWith(reader, file);
    if (r.opened.ok)
        r.level = readWith(reader, file, r.opened.info);
    return r;
}

JpegOptions options(int components, int h, int v, bool progressive, int restart = 0)
{
    JpegOptions o;
    o.components = components;
    o.hSampling = h;
    o.vSampling = v;
    o.progressive = progressive;
    o.restartMcus = restart;
    return o;
}

struct Case
{
    const char* name;
    int width;
    int height;
    JpegOptions options;
};

class JPGImageReaderPictures : public ::testing::TestWithParam<Case>
{
};

// Colour arrives as B, G, R, 255 and grey as one byte a pixel, within a
// small distance of the reference decode (the inverse transforms differ).
TEST_P(JPGImageReaderPictures, MatchTheReferenceDecode)
{
    const Case& c = GetParam();
    const int channels = c.options.components;
    // libjpeg-turbo both writes the picture and decodes it; the engine's decode of the same bytes
    // is then compared with that decode sample by sample.
    const Bytes jpeg = writeJpeg(c.width, c.height, makePicture(c.width, c.height, channels, 21), c.options);
    const ReferenceImage want = decodeJpegReference(jpeg);
    ASSERT_EQ(want.width, c.width);
    Result r = decode(jpeg);
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.width, c.width);
    EXPECT_EQ(r.opened.info.height, c.height);
    EXPECT_EQ(r.opened.info.levels, 1u);
    EXPECT_EQ(r.opened.info.format, channels == 1 ? Format::A8 : Format::X8R8G8B8);
    int worst = 0;
    long sum = 0;
    const size_t pixels = size_t(c.width) * size_t(c.height);
    for (size_t i = 0; i < pixels; ++i) {
        if (channels == 1) {
            // Grey output is one byte per pixel, compared directly with the reference sample.
            const int d = std::abs(r.level.memory[i] - want.samples[i]);
            worst = std::max(worst, d);
            sum += d;
            continue;
        }
        const uint8_t* got = r.level.memory.data() + i * 4;
        const uint8_t* ref = want.samples.data() + i * 3;
        ASSERT_EQ(got[3], 255);
        for (int k = 0; k < 3; ++k) {
            // The reference holds R, G, B, so engine byte k is compared with reference byte 2 - k.
            const int d = std::abs(got[k] - ref[2 - k]);
            worst = std::max(worst, d);
            sum += d;
        }
    }
    EXPECT_LE(worst, 6);
    // The mean is taken over pixels times channels, e.g. 24 * 16 * 3 = 1152 samples for "h1v1",
    // and must stay at or under 0.8.
    EXPECT_LE(double(sum) / double(pixels * size_t(channels)), 0.8);
}

// Sizes such as 33 by 17 leave partial blocks at the right and bottom edges, and "restart" sets a
// restart interval of one MCU.
INSTANTIATE_TEST_SUITE_P(
    Layouts, JPGImageReaderPictures,
    ::testing::Values(Case{"h1v1", 24, 16, options(3, 1, 1, false)}, Case{"h2v1", 33, 17, options(3, 2, 1, false)},
                      Case{"h1v2", 17, 33, options(3, 1, 2, false)}, Case{"h2v2", 35, 21, options(3, 2, 2, false)},
                      Case{"grey", 19, 13, options(1, 1, 1, false)},
                      Case{"restart", 40, 24, options(3, 2, 2, false, 1)},
                      Case{"progressive", 33, 21, options(3, 2, 2, true)},
                      Case{"progressive_grey", 21, 9, options(1, 1, 1, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JPGImageReader, RowsAreClearedAndWrittenAtThePitch)
{
    const Bytes jpeg = writeJpeg(5, 3, makePicture(5, 3, 3, 4), options(3, 1, 1, false));
    video::JPGImageReader reader;
    MemoryFile file("j.jpeg", jpeg);
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // A 5-pixel row is 20 bytes, and the level's pitch is 24. Byte 19, the last pixel's fourth
    // byte, is 255, and byte 20, the first past the row, keeps the 0xCD the helper filled the
    // level with.
    Level level = readWith(reader, file, o.info, 24);
    for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(level.at(19, y), 255);
        EXPECT_EQ(level.at(20, y), 0xCD);
    }
}

TEST(JPGImageReader, GreyInAColourFormatKeepsTheGreyAsAlpha)
{
    const Bytes jpeg = writeJpeg(4, 2, Bytes(8, 90), options(1, 1, 1, false));
    video::JPGImageReader reader;
    MemoryFile file("j.jpg", jpeg);
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // A grey image is read into A8R8G8B8: each pixel's first byte is 255, and its fourth holds the
    // grey, 90 within 2.
    o.info.format = Format::A8R8G8B8;
    Level level = readWith(reader, file, o.info);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(level.at(x * 4, 1), 255);
        EXPECT_NEAR(level.at(x * 4 + 3, 1), 90, 2);
    }
}

TEST(JPGImageReader, ColourIntoAFormatTooNarrowWritesOnlyClearedRows)
{
    const Bytes jpeg = writeJpeg(4, 2, makePicture(4, 2, 3, 1), options(3, 1, 1, false));
    video::JPGImageReader reader;
    MemoryFile file("j.jpg", jpeg);
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    o.info.format = Format::R5G6B5;
    // R5G6B5 at 4 by 2 is 16 bytes, all zero: the rows are cleared but no pixel is written.
    Level level = readWith(reader, file, o.info);
    EXPECT_EQ(level.memory, Bytes(16, 0));
    // A level whose size differs from the image's is not touched.
    o.info.format = Format::X8R8G8B8;
    // 3 pixels of 4 bytes over 2 rows make 24 bytes, which keep the helper's 0xCD fill.
    o.info.width = 3;
    Level other = readWith(reader, file, o.info);
    EXPECT_EQ(other.memory, Bytes(24, 0xCD));
}

TEST(JPGImageReader, NonJpegBytesFailOpen)
{
    // 100 bytes of 0x55 and an empty file both fail to open.
    EXPECT_FALSE(decode(Bytes(100, 0x55)).opened.ok);
    EXPECT_FALSE(decode(Bytes()).opened.ok);
}

TEST(JPGImageReader, TruncatedAndDamagedFilesStayInsideTheLevel)
{
    const Bytes jpeg = writeJpeg(24, 24, makePicture(24, 24, 3, 8), options(3, 2, 2, true));
    // No result is checked: the test passes if every seventh prefix and every damaged copy decodes
    // without going out of bounds, which a sanitizer build would report.
    for (size_t cut = 0; cut < jpeg.size(); cut += 7)
        decode(Bytes(jpeg.begin(), jpeg.begin() + long(cut)));
    for (size_t at = 2; at < jpeg.size(); at += 3) {
        Bytes damaged = jpeg;
        // x * 37 + 11 never equals x modulo 256, since 36x is even and -11 is odd, so every patch
        // changes its byte.
        damaged[at] = uint8_t(damaged[at] * 37 + 11);
        decode(damaged);
    }
}

TEST(JpegDecoderFileStream, ReadsWhatIsLeftAndRaisesTheEndFlag)
{
    MemoryFile file("s.jpg", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    file.open();
    file.seek(6);
    // Building the stream returns the file to position 0, even though it was sought to 6.
    video::JpegDecoderFileStream stream(&file);
    EXPECT_EQ(file.position(), 0u);
    uint8_t buffer[16] = {};
    bool end = false;
    EXPECT_EQ(stream.read(buffer, 4, &end), 4);
    EXPECT_FALSE(end);
    // Exactly what remains: no end yet, as the request was not larger.
    EXPECT_EQ(stream.read(buffer, 6, &end), 6);
    EXPECT_FALSE(end);
    // The second read covered file bytes 4 to 9, the last of which holds 10.
    EXPECT_EQ(buffer[5], 10);
    EXPECT_EQ(stream.read(buffer, 4, &end), 0);
    EXPECT_TRUE(end);
}

TEST(JpegDecoderFileStream, FailingFilesGiveMinusOne)
{
    MemoryFile file("s.jpg", Bytes(32, 7));
    file.open();
    // failAt 8 lets the first 8 bytes through; the next read fails, and the stream returns -1.
    file.failAt = 8;
    video::JpegDecoderFileStream stream(&file);
    uint8_t buffer[16];
    bool end = false;
    EXPECT_EQ(stream.read(buffer, 8, &end), 8);
    EXPECT_EQ(stream.read(buffer, 8, &end), -1);
}

} // namespace
} // namespace velmara::test
