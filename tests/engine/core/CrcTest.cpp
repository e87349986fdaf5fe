/*
 * Checks crc32 against known check values, hashName as the crc32 of the whole name kept to its low
 * ten bits, and crc16Record24, which reads exactly 24 bytes.
 */
#include "engine/core/Crc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using velmara::crc16Record24;
using velmara::crc32;
using velmara::hashName;

TEST(Crc32, MatchesTheStandardCheckValues)
{
    EXPECT_EQ(crc32(9, "123456789"), 0xCBF43926u);
    // A length of 0 gives 0, whatever text the pointer holds.
    EXPECT_EQ(crc32(0, "ignored"), 0u);
    EXPECT_EQ(crc32(1, "a"), 0xE8B7BE43u);
    EXPECT_EQ(crc32(43, "The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    const unsigned char zeros[4] = {};
    EXPECT_EQ(crc32(4, zeros), 0x2144DF1Cu);
}

TEST(Crc32, NamesHashToTheLowTenBits)
{
    EXPECT_EQ(hashName(""), 0u);
    EXPECT_EQ(hashName("123456789"), 0xCBF43926u & 0x3FF);
    // 0xCBF43926 & 0x3FF is 0x126, which is 294.
    EXPECT_EQ(hashName("123456789"), 294u);
    EXPECT_EQ(hashName("levels/lvl1.xml"), crc32(15, "levels/lvl1.xml") & 0x3FF);
    EXPECT_LT(hashName("\xFF\xFE\x80"), 1024u);
}

TEST(Crc16, IsCcittFalseOverTwentyFourBytes)
{
    unsigned char record[24] = {};
    EXPECT_EQ(crc16Record24(record), 0xEF8A);  // start 0xFFFF, no final complement

    // "Player" as UTF-16LE, padded with zeros.
    const char name[] = "Player";
    // Each character goes into an even byte and its odd byte stays zero, as UTF-16LE needs for
    // these ASCII letters.
    for (unsigned i = 0; i < 6; ++i)
        record[2 * i] = static_cast<unsigned char>(name[i]);
    EXPECT_EQ(crc16Record24(record), 16311);

    // Only the 24 bytes count, whatever follows them.
    unsigned char longer[32];
    std::memcpy(longer, record, 24);
    std::memset(longer + 24, 0xAB, 8);
    EXPECT_EQ(crc16Record24(longer), 16311);
}

} // namespace
