// WebP files written by libwebp in the test: alpha and no alpha, lossless
// pixels exactly, lossy ones closely, and short or damaged files.
#include "engine/video/WEBPImageReader.h"
#include "tests/engine/video/ReaderTestHelpers.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmara::test {
namespace {

using video::Format;

// level keeps its default when opening fails, because decode then skips the read.
struct Result
{
    Opened opened;
    Level level{1, 1};
};

// decode opens the bytes from memory and reads the single level only when opening succeeded,
// passing the pitch through unchanged.
Result decode(const Bytes& webp, uint32_t pitch = 0)
{
    video::WEBPImageReader reader;
    MemoryFile file("w.webp", webp);
    Result r;
    r.opened = openWith(reader, file);
    if (r.opened.ok)
        r.level = readWith(reader, file, r.opened.info, pitch);
    return r;
}

// writeWebp's last two flags are alpha and lossless, as the test names show. The reader stores
// each pixel as B, G, R, A, so pixel i expects source bytes 2, 1, 0 and 3 of the same pixel. A 9 x
// 7 picture gives the 63 pixels checked.
TEST(WEBPImageReader, LosslessWithAlphaArrivesAsExactBgra)
{
    const Bytes rgba = makePicture(9, 7, 4, 11);
    Result r = decode(writeWebp(9, 7, rgba, true, true));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::A8R8G8B8);
    EXPECT_EQ(r.opened.info.width, 9);
    EXPECT_EQ(r.opened.info.height, 7);
    EXPECT_EQ(r.opened.info.levels, 1u);
    for (size_t i = 0; i < 63; ++i) {
        const Bytes want = {rgba[i * 4 + 2], rgba[i * 4 + 1], rgba[i * 4], rgba[i * 4 + 3]};
        ASSERT_EQ(Bytes(r.level.memory.begin() + long(i) * 4, r.level.memory.begin() + long(i) * 4 + 4), want) << i;
    }
}

// Without alpha the fourth byte is 255 whatever the source alpha, and red and blue are swapped as
// in the alpha case.
TEST(WEBPImageReader, WithoutAlphaIsX8R8G8B8AndOpaque)
{
    const Bytes rgba = makePicture(6, 5, 4, 2);
    Result r = decode(writeWebp(6, 5, rgba, false, true));
    ASSERT_TRUE(r.opened.ok);
    EXPECT_EQ(r.opened.info.format, Format::X8R8G8B8);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(r.level.memory[i * 4], rgba[i * 4 + 2]);
        EXPECT_EQ(r.level.memory[i * 4 + 2], rgba[i * 4]);
        EXPECT_EQ(r.level.memory[i * 4 + 3], 255);
    }
}

TEST(WEBPImageReader, LossyPixelsComeCloseAndAWiderPitchKeepsThePadding)
{
    Bytes rgba(16 * 16 * 4);
    for (size_t i = 0; i < 256; ++i) {
        rgba[i * 4] = uint8_t(i % 16 * 16);
        rgba[i * 4 + 1] = uint8_t(i / 16 * 16);
        rgba[i * 4 + 2] = 100;
        rgba[i * 4 + 3] = 255;
    }
    // A pitch of 16 * 4 + 8 = 72 leaves 8 bytes after each 64-byte row. The reader does not write
    // them, so byte 64 of every row still holds 0xCD. Lossy colours are compared with the same
    // channel swap and may be off by up to 24.
    Result r = decode(writeWebp(16, 16, rgba, false, false), 16 * 4 + 8);
    ASSERT_TRUE(r.opened.ok);
    int worst = 0;
    for (size_t y = 0; y < 16; ++y) {
        for (size_t x = 0; x < 16; ++x) {
            const uint8_t* got = r.level.memory.data() + y * 72 + x * 4;
            const uint8_t* want = rgba.data() + (y * 16 + x) * 4;
            worst = std::max({worst, std::abs(got[0] - want[2]), std::abs(got[1] - want[1]), std::abs(got[2] - want[0])});
        }
        EXPECT_EQ(r.level.memory[y * 72 + 64], 0xCD);
    }
    EXPECT_LE(worst, 24);
}

TEST(WEBPImageReader, ShortAndForeignFilesAreRejected)
{
    const Bytes webp = writeWebp(4, 4, makePicture(4, 4, 4, 1), true, true);
    ASSERT_GE(webp.size(), 30u);
    // 30 bytes is the shortest prefix that still opens, and 29 bytes is refused. Changing byte 0
    // spoils the RIFF tag and byte 8 the WEBP tag, and 64 zero bytes are refused as well.
    EXPECT_TRUE(decode(Bytes(webp.begin(), webp.begin() + 30)).opened.ok);
    EXPECT_FALSE(decode(Bytes(webp.begin(), webp.begin() + 29)).opened.ok);
    Bytes notRiff = webp;
    notRiff[0] = 'X';
    EXPECT_FALSE(decode(notRiff).opened.ok);
    Bytes notWebp = webp;
    notWebp[8] = 'X';
    EXPECT_FALSE(decode(notWebp).opened.ok);
    EXPECT_FALSE(decode(Bytes(64, 0)).opened.ok);
}

TEST(WEBPImageReader, TruncatedAndDamagedFilesStayInsideTheLevel)
{
    // Under AddressSanitizer any write past the exactly sized level fails.
    const Bytes webp = writeWebp(12, 12, makePicture(12, 12, 4, 6), true, false);
    int opened = 0;
    // Every third prefix from 30 bytes up is decoded, and at least one of them must still open.
    // The second loop flips every fifth byte from 12 on and checks nothing itself; it fails only
    // on a crash or a write outside the level.
    for (size_t cut = 30; cut < webp.size(); cut += 3)
        opened += decode(Bytes(webp.begin(), webp.begin() + long(cut))).opened.ok;
    EXPECT_GT(opened, 0);
    for (size_t at = 12; at < webp.size(); at += 5) {
        Bytes damaged = webp;
        damaged[at] ^= 0xA5;
        decode(damaged);
    }
}

TEST(WEBPImageReader, APitchTooSmallForARowDecodesNothing)
{
    const Bytes webp = writeWebp(4, 2, makePicture(4, 2, 4, 3), true, true);
    video::WEBPImageReader reader;
    MemoryFile file("w.webp", webp);
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // A 4-pixel row needs 16 bytes, so a pitch of 12 cannot hold one. The level's 24 bytes (12 x
    // 2) all keep 0xCD, the same value the padding keeps in the lossy test.
    Level level = readWith(reader, file, o.info, 12);
    EXPECT_EQ(level.memory, Bytes(24, 0xCD));
}

} // namespace
} // namespace velmara::test
