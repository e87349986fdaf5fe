// TGA files built byte by byte: formats by depth, row order, run-length
// packets, and damaged headers and data.
#include "engine/video/TGAImageReader.h"
#include "tests/engine/video/ReaderTestHelpers.h"

#include <gtest/gtest.h>

namespace velmara::test {
namespace {

using video::Format;

Bytes tgaHeader(int type, int width, int height, int bits, int descriptor, int idLength = 0, int mapType = 0)
{
    Bytes h(18, 0);
    h[0] = uint8_t(idLength);
    h[1] = uint8_t(mapType);
    h[2] = uint8_t(type);
    h[12] = uint8_t(width);
    h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height);
    h[15] = uint8_t(height >> 8);
    h[16] = uint8_t(bits);
    h[17] = uint8_t(descriptor);
    return h;
}

Bytes tga(Bytes header, const Bytes& data)
{
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

struct Read
{
    Opened opened;
    Level level{1, 1};
};

Read openAndRead(const Bytes& bytes, uint32_t pitch = 0)
{
    video::TGAImageReader reader;
    MemoryFile file("t.tga", bytes);
    Read r;
    r.opened = openWith(reader, file);
    if (r.opened.ok)
        r.level = readWith(reader, file, r.opened.info, pitch);
    return r;
}

TEST(TGAImageReader, BottomUp24BitArrivesTopRowFirstWithOpaqueFourthByte)
{
    // File rows bottom first: the bottom row (5,6,7)(8,9,10), then the top.
    const Bytes data = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Read r = openAndRead(tga(tgaHeader(2, 2, 2, 24, 0), data));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::X8R8G8B8);
    EXPECT_EQ(r.opened.info.levels, 1u);
    EXPECT_EQ(r.opened.info.width, 2);
    EXPECT_EQ(r.opened.info.height, 2);
    const Bytes want = {11, 12, 13, 255, 14, 15, 16, 255, 5, 6, 7, 255, 8, 9, 10, 255};
    EXPECT_EQ(r.level.memory, want);
}

TEST(TGAImageReader, FormatsFollowTheDepth)
{
    struct { int bits; Format format; } cases[] = {
        {8, Format::A8}, {16, Format::X1R5G5B5}, {24, Format::X8R8G8B8}, {32, Format::A8R8G8B8}};
    for (auto c : cases) {
        const Bytes data(size_t(c.bits / 8), 1);
        Read r = openAndRead(tga(tgaHeader(c.bits == 8 ? 3 : 2, 1, 1, c.bits, 0x20), data));
        ASSERT_TRUE(r.opened.ok) << c.bits;
        EXPECT_EQ(r.opened.info.format, c.format) << c.bits;
    }
}

TEST(TGAImageReader, TopDown32BitAndGreyStayInFileOrder)
{
    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Read colour = openAndRead(tga(tgaHeader(2, 3, 1, 32, 0x28), bgra));
    ASSERT_TRUE(colour.opened.ok);
    EXPECT_EQ(colour.level.memory, bgra);

    const Bytes grey = {10, 20, 30, 40};
    Read alpha = openAndRead(tga(tgaHeader(3, 2, 2, 8, 0x20), grey));
    ASSERT_TRUE(alpha.opened.ok);
    EXPECT_EQ(alpha.level.memory, grey);
}

TEST(TGAImageReader, SixteenBitPixelsAreCopiedAsTheyAre)
{
    const Bytes data = {0x1F, 0x7C, 0xE0, 0x03, 0x00, 0x80, 0xFF, 0x7F};
    Read r = openAndRead(tga(tgaHeader(2, 2, 2, 16, 0), data));
    ASSERT_TRUE(r.opened.ok);
    const Bytes want = {0x00, 0x80, 0xFF, 0x7F, 0x1F, 0x7C, 0xE0, 0x03};
    EXPECT_EQ(r.level.memory, want);
}

TEST(TGAImageReader, IdentifierIsSkippedAndWiderPitchKeepsThePadding)
{
    Bytes file = tgaHeader(2, 2, 2, 32, 0x20, 3);
    file.insert(file.end(), {'a', 'b', 'c'});
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    file.insert(file.end(), data.begin(), data.end());
    Read r = openAndRead(file, 12);
    ASSERT_TRUE(r.opened.ok);
    const Bytes want = {1, 2, 3, 4, 5, 6, 7, 8, 0xCD, 0xCD, 0xCD, 0xCD,
                        9, 10, 11, 12, 13, 14, 15, 16, 0xCD, 0xCD, 0xCD, 0xCD};
    EXPECT_EQ(r.level.memory, want);
}

TEST(TGAImageReader, RunLengthPacketsRepeatAndCopy)
{
    // 4 x 1 grey: a run of 3 of the value 7, then one literal 9.
    const Bytes packets = {0x82, 7, 0x00, 9};
    Read r = openAndRead(tga(tgaHeader(11, 4, 1, 8, 0x20), packets));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.level.memory, (Bytes{7, 7, 7, 9}));
}

TEST(TGAImageReader, RunLengthPacketsRunningPastTheImageStopAtItsEnd)
{
    // 2 x 2 of 24 bits: a run of 128 pixels, far more than the image holds;
    // then a literal packet that no longer fits.
    const Bytes packets = {0xFF, 1, 2, 3, 0x05, 9, 9, 9, 9, 9, 9};
    Read r = openAndRead(tga(tgaHeader(10, 2, 2, 24, 0x20), packets));
    ASSERT_TRUE(r.opened.ok);
    const Bytes want = {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255};
    EXPECT_EQ(r.level.memory, want);
}

TEST(TGAImageReader, RunLengthDataEndingEarlyLeavesTheRestEmpty)
{
    // 3 x 1 of 32 bits, a literal packet of 3 pixels cut after one pixel,
    // and a repeat packet whose pixel is missing.
    const Bytes cut = {0x02, 1, 2, 3, 4, 5};
    Read r = openAndRead(tga(tgaHeader(10, 3, 1, 32, 0x20), cut));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.level.memory, (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));

    Read noPixel = openAndRead(tga(tgaHeader(10, 1, 1, 32, 0x20), {0x80, 1, 2}));
    ASSERT_TRUE(noPixel.opened.ok);
    EXPECT_EQ(noPixel.level.memory, (Bytes{0, 0, 0, 0}));
}

TEST(TGAImageReader, HeadersThatAreNotAcceptedFailOpen)
{
    const Bytes pixel(4, 0);
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 1, 1, 32, 0x10), pixel)).opened.ok);  // right to left
    EXPECT_FALSE(openAndRead(tga(tgaHeader(1, 1, 1, 8, 0), pixel)).opened.ok);      // colour-mapped
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 1, 1, 32, 0, 0, 1), pixel)).opened.ok); // colour map
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 1, 1, 15, 0), pixel)).opened.ok);
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 0, 1, 32, 0), pixel)).opened.ok);
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 1, 0, 32, 0), pixel)).opened.ok);
    EXPECT_FALSE(openAndRead(tga(tgaHeader(2, 20000, 1, 32, 0), pixel)).opened.ok);
    // A header cut short.
    Bytes shortHeader = tgaHeader(2, 1, 1, 32, 0);
    shortHeader.resize(17);
    EXPECT_FALSE(openAndRead(shortHeader).opened.ok);
}

TEST(TGAImageReader, TruncatedPixelDataWritesNothing)
{
    const Bytes data = {1, 2, 3, 4, 5, 6, 7};
    Read r = openAndRead(tga(tgaHeader(2, 2, 1, 32, 0x20), data));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.level.memory, Bytes(8, 0xCD));
}

TEST(TGAImageReader, RunLengthFileTooShortForItsSizeWritesNothing)
{
    // 4096 x 4096 grey could come from no fewer than 131072 packet bytes.
    Read r = openAndRead(tga(tgaHeader(11, 4096, 4096, 8, 0x20), {0xFF, 1}));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.level.at(0, 0), 0xCD);
}

TEST(TGAImageReader, FormatWithFewerBytesThanThePixelsIsRefused)
{
    // A device that hands a 32-bit image a 3-byte format: the file's pixels
    // would not fit the buffer, so nothing is written (and nothing overruns).
    video::TGAImageReader reader;
    MemoryFile file("t.tga", tga(tgaHeader(2, 2, 2, 32, 0x20), Bytes(16, 1)));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    o.info.format = Format::R8G8B8;
    Level level = readWith(reader, file, o.info);
    EXPECT_EQ(level.memory, Bytes(12, 0xCD));

    // A pitch smaller than a row is refused likewise.
    o.info.format = Format::A8R8G8B8;
    Level narrow = readWith(reader, file, o.info, 4);
    EXPECT_EQ(narrow.memory, Bytes(8, 0xCD));
}

TEST(TGAImageReader, ReadWithoutFileOrLevelsDoesNothing)
{
    video::TGAImageReader reader;
    MemoryFile file("t.tga", tga(tgaHeader(2, 1, 1, 32, 0x20), Bytes(4, 1)));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    Level level(4, 1);
    reader.read(nullptr, o.info, &level.entry, 1);
    reader.read(&file, o.info, nullptr, 1);
    EXPECT_EQ(level.memory, Bytes(4, 0xCD));
}

} // namespace
} // namespace velmara::test
