// DDS files built byte by byte: the header checks, the pixel-format table,
// and the level walk with block rows, wider pitches and skipped levels.
#include "engine/video/DDSImageReader.h"
#include "tests/engine/video/ReaderTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmara::test {
namespace {

using video::Format;

// Writes v little-endian, lowest byte first, at byte offset at.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

struct PixelFormat
{
    uint32_t flags = 0;
    const char* fourCC = nullptr;
    uint32_t bits = 0, r = 0, g = 0, b = 0, a = 0;
};

// Sets only the flag under which the four characters pick the format; the bit count and masks stay
// zero.
PixelFormat fourCC(const char* code)
{
    PixelFormat p;
    p.flags = 0x4;
    p.fourCC = code;
    return p;
}

PixelFormat masks(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // The aggregate order is flags, no code, bit count, then the red, green, blue and alpha masks.
    return PixelFormat{flags, nullptr, bits, r, g, b, a};
}

// "DDS " and the 124-byte header; mipCount 0 leaves the mip-map flag clear.
Bytes ddsHeader(uint32_t width, uint32_t height, uint32_t mipCount, const PixelFormat& pf,
                uint32_t extraFlags = 0)
{
    // The 4 magic bytes plus the 124-byte header give 128; level data starts right after.
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    put32(b, 4, 124);
    put32(b, 8, 0x1007 | (mipCount ? 0x20000u : 0u) | extraFlags);
    // Height is stored before width in this layout.
    put32(b, 12, height);
    put32(b, 16, width);
    put32(b, 28, mipCount);
    put32(b, 76, 32);
    put32(b, 80, pf.flags);
    if (pf.fourCC)
        std::memcpy(b.data() + 84, pf.fourCC, 4);
    put32(b, 88, pf.bits);
    put32(b, 92, pf.r);
    put32(b, 96, pf.g);
    put32(b, 100, pf.b);
    put32(b, 104, pf.a);
    return b;
}

// Bytes counting up from 1, so each level's data is recognisable.
Bytes withData(Bytes header, size_t size)
{
    // uint8_t(i + 1) wraps after 255, which none of these tests reaches: the largest payload is
    // 128 bytes.
    for (size_t i = 0; i < size; ++i)
        header.push_back(uint8_t(i + 1));
    return header;
}

Opened openDds(const Bytes& bytes)
{
    video::DDSImageReader reader;
    MemoryFile file("d.dds", bytes);
    return openWith(reader, file);
}

TEST(DDSImageReader, PixelFormatsFollowTheTable)
{
    struct { PixelFormat pf; Format format; } cases[] = {
        {fourCC("DXT1"), Format::S3TC1},
        {fourCC("DXT3"), Format::S3TC3},
        {fourCC("DXT5"), Format::S3TC5},
        {masks(0x2, 8, 0, 0, 0, 0xFF), Format::A8},
        {masks(0x20000, 8, 0xFF, 0, 0, 0), Format::L8},
        {masks(0x20001, 16, 0xFF, 0, 0, 0xFF00), Format::A8L8},
        {masks(0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000), Format::A1R5G5B5},
        {masks(0x40, 16, 0x7C00, 0x3E0, 0x1F, 0), Format::X1R5G5B5},
        {masks(0x40, 16, 0xF800, 0x7E0, 0x1F, 0), Format::R5G6B5},
        {masks(0x41, 16, 0xF00, 0xF0, 0xF, 0xF000), Format::A4R4G4B4},
        {masks(0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0), Format::R8G8B8},
        {masks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), Format::A8R8G8B8},
        {masks(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0), Format::X8R8G8B8},
    };
    // Every row uses a 4 x 4 header without mip-maps, so one level and the width are checked along
    // with the format; the format name tells which row failed.
    for (const auto& c : cases) {
        Opened o = openDds(ddsHeader(4, 4, 0, c.pf));
        ASSERT_TRUE(o.ok) << video::formatName(c.format);
        EXPECT_EQ(o.info.format, c.format) << video::formatName(c.format);
        EXPECT_EQ(o.info.levels, 1u);
        EXPECT_EQ(o.info.width, 4);
    }
}

TEST(DDSImageReader, UnknownPixelFormatsOpenWithNoFormat)
{
    // Opening accepts codes that map to no format and only leaves the format unset, so an
    // unsupported file is told apart from a broken one by the format, not by ok.
    Opened dxt2 = openDds(ddsHeader(4, 4, 0, fourCC("DXT2")));
    EXPECT_TRUE(dxt2.ok);
    EXPECT_EQ(dxt2.info.format, Format::NoFormat);
    EXPECT_EQ(openDds(ddsHeader(4, 4, 0, fourCC("DXT4"))).info.format, Format::NoFormat);
    // Masks that match no row: 32-bit BGR order.
    Opened bgr = openDds(ddsHeader(4, 4, 0, masks(0x40, 32, 0xFF, 0xFF00, 0xFF0000, 0)));
    EXPECT_TRUE(bgr.ok);
    EXPECT_EQ(bgr.info.format, Format::NoFormat);
}

TEST(DDSImageReader, HeadersThatAreNotAcceptedFailOpen)
{
    const PixelFormat dxt1 = fourCC("DXT1");
    Bytes magic = ddsHeader(4, 4, 0, dxt1);
    magic[3] = 'X';
    EXPECT_FALSE(openDds(magic).ok);
    Bytes size = ddsHeader(4, 4, 0, dxt1);
    put32(size, 4, 123);
    EXPECT_FALSE(openDds(size).ok);
    Bytes noWidth = ddsHeader(4, 4, 0, dxt1);
    // 0x1003 is the base flags 0x1007 with 0x4 cleared.
    put32(noWidth, 8, 0x1003);
    EXPECT_FALSE(openDds(noWidth).ok);
    // Only the linear-size flag passes; with the pitch flag set as well, the open fails.
    EXPECT_FALSE(openDds(ddsHeader(4, 4, 0, dxt1, 0x80008)).ok);  // pitch and linear size
    EXPECT_TRUE(openDds(ddsHeader(4, 4, 0, dxt1, 0x80000)).ok);
    Bytes pfSize = ddsHeader(4, 4, 0, dxt1);
    put32(pfSize, 76, 24);
    EXPECT_FALSE(openDds(pfSize).ok);
    // A zero width fails, and so does a height of 0x80000000, which is too large to accept.
    EXPECT_FALSE(openDds(ddsHeader(0, 4, 0, dxt1)).ok);
    EXPECT_FALSE(openDds(ddsHeader(4, 0x80000000u, 0, dxt1)).ok);
    // More levels than a chain down to 1 x 1 has.
    EXPECT_TRUE(openDds(ddsHeader(8, 8, 4, dxt1)).ok);
    EXPECT_FALSE(openDds(ddsHeader(8, 8, 5, dxt1)).ok);
    Bytes cut = ddsHeader(4, 4, 0, dxt1);
    // One byte short of the 128-byte header.
    cut.resize(127);
    EXPECT_FALSE(openDds(cut).ok);
}

TEST(DDSImageReader, Dxt1MipChainReadsEachLevelsBlocks)
{
    // 8 x 8 with 4 levels: 32, 8, 8 and 8 bytes.
    video::DDSImageReader reader;
    // DXT1 stores 8 bytes per 4 x 4 block: level 0 is 2 x 2 blocks, or 32 bytes, and the 4 x 4, 2
    // x 2 and 1 x 1 levels each round up to one block of 8, giving 56.
    MemoryFile file("d.dds", withData(ddsHeader(8, 8, 4, fourCC("DXT1")), 56));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.info.levels, 4u);
    // Each Level is built from a pitch and a row count: a pitch of 16 over two block rows holds
    // level 0's 32 bytes.
    Level l0(16, 2), l1(8, 1), l2(8, 1), l3(8, 1);
    video::LockedLevels::Entry entries[] = {l0.entry, l1.entry, l2.entry, l3.entry};
    // The entries are copies, but the reads below land in each Level's memory, so each copy still
    // refers to that memory; only the level index is set here.
    for (uint32_t i = 0; i < 4; ++i)
        entries[i].level = i;
    reader.read(&file, o.info, entries, 4);
    EXPECT_EQ(l0.memory[0], 1);
    EXPECT_EQ(l0.memory[31], 32);
    // Level 1 continues from byte 33, right after level 0's 32 bytes.
    EXPECT_EQ(l1.memory, (Bytes{33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_EQ(l2.memory[0], 41);
    EXPECT_EQ(l3.memory[7], 56);
}

TEST(DDSImageReader, BlockRowsRoundPartialBlocksUp)
{
    // 12 x 6 DXT5 with 2 levels: level 0 is 3 x 2 blocks (96 bytes), level 1
    // (6 x 3) is 2 x 1 blocks (32 bytes); rounding down would read 48 and 16.
    video::DDSImageReader reader;
    MemoryFile file("d.dds", withData(ddsHeader(12, 6, 2, fourCC("DXT5")), 128));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // DXT5 blocks are 16 bytes, so a row of 3 blocks needs a pitch of 48 and two rows give 96;
    // level 1 is a single row of 2 blocks, 32 bytes.
    Level l0(48, 2), l1(32, 1);
    video::LockedLevels::Entry entries[] = {l0.entry, l1.entry};
    entries[1].level = 1;
    reader.read(&file, o.info, entries, 2);
    EXPECT_EQ(l0.memory[95], 96);
    EXPECT_EQ(l1.memory[0], 97);
    EXPECT_EQ(l1.memory[31], 128);
}

TEST(DDSImageReader, WiderPitchIsFilledRowByRow)
{
    // 2 x 2 of A8R8G8B8: rows of 8 bytes at a pitch of 12.
    PixelFormat argb = masks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    video::DDSImageReader reader;
    MemoryFile file("d.dds", withData(ddsHeader(2, 2, 0, argb), 16));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    // With a pitch of 12 and a row of 8 bytes, the last four bytes of each row are never written
    // and keep the 0xCD fill.
    Level level = readWith(reader, file, o.info, 12);
    const Bytes want = {1, 2, 3, 4, 5, 6, 7, 8, 0xCD, 0xCD, 0xCD, 0xCD,
                        9, 10, 11, 12, 13, 14, 15, 16, 0xCD, 0xCD, 0xCD, 0xCD};
    EXPECT_EQ(level.memory, want);
}

TEST(DDSImageReader, LevelsWithoutAnEntryOrRoomAreSkipped)
{
    // 4 x 4 L8 with 3 levels (16, 4 and 1 bytes). Only level 2 is locked.
    PixelFormat l8 = masks(0x20000, 8, 0xFF, 0, 0, 0);
    video::DDSImageReader reader;
    MemoryFile file("d.dds", withData(ddsHeader(4, 4, 3, l8), 21));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    Level last(1, 1);
    last.entry.level = 2;
    // Byte 21 is the first byte after levels 0 and 1 (16 + 4), so the reader stepped over the
    // levels that had no entry.
    reader.read(&file, o.info, &last.entry, 1);
    EXPECT_EQ(last.memory, (Bytes{21}));

    // A level 1 entry whose pitch is smaller than its row is left alone,
    // and level 2 still comes from its own place in the file.
    Level small(1, 2), after(1, 1);
    video::LockedLevels::Entry entries[] = {small.entry, after.entry};
    entries[0].level = 1;
    entries[1].level = 2;
    reader.read(&file, o.info, entries, 2);
    // Level 1 of a 4 x 4 L8 chain is 2 x 2, a 2-byte row, which does not fit a pitch of 1, so both
    // bytes keep the fill.
    EXPECT_EQ(small.memory, (Bytes{0xCD, 0xCD}));
    EXPECT_EQ(after.memory, (Bytes{21}));
}

TEST(DDSImageReader, TruncatedLevelsAreNotRead)
{
    video::DDSImageReader reader;
    // Two DXT3 levels need 64 + 16 = 80 bytes of data; with 70, level 0 is whole and level 1 is 10
    // bytes short.
    MemoryFile file("d.dds", withData(ddsHeader(8, 8, 2, fourCC("DXT3")), 70));
    Opened o = openWith(reader, file);
    ASSERT_TRUE(o.ok);
    Level l0(32, 2), l1(16, 1);
    video::LockedLevels::Entry entries[] = {l0.entry, l1.entry};
    entries[1].level = 1;
    reader.read(&file, o.info, entries, 2);
    EXPECT_EQ(l0.memory[63], 64);
    EXPECT_EQ(l1.memory, Bytes(16, 0xCD));
    // Null levels and a null file do nothing.
    reader.read(&file, o.info, nullptr, 2);
    reader.read(nullptr, o.info, entries, 2);
}

} // namespace
} // namespace velmara::test
