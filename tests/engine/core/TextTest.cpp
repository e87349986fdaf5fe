#include "engine/core/String.h"
#include "engine/core/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using namespace velmara;

namespace {

TEST(Utf8ToWide, DecodesOneTwoThreeAndFourByteCharacters)
{
    char16_t out[16];
    char16_t* end = utf8ToWide(out, 16, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_EQ(end, out + 5);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], 0x00E9);
    EXPECT_EQ(out[2], 0x20AC);
    EXPECT_EQ(out[3], 0xD83D);
    EXPECT_EQ(out[4], 0xDE00);
    EXPECT_EQ(out[5], 0);

    EXPECT_EQ(utf8ToWide(out, 16, String("\xC3\xA9")), out + 1);
    EXPECT_EQ(out[0], 0x00E9);
    EXPECT_EQ(utf8ToWide(out, 16, ""), out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(utf8ToWide(nullptr, 16, "a"), nullptr);
    EXPECT_EQ(utf8ToWide(out, 0, "a"), nullptr);
}

TEST(Utf8ToWide, NeverWritesMoreThanCountUnits)
{
    char16_t out[4] = {1, 1, 1, 1};
    EXPECT_EQ(utf8ToWide(out, 3, "abcdef"), out + 2);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], u'b');
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 1);

    // A pair that would not fit whole is left out.
    char16_t two[3] = {1, 1, 1};
    EXPECT_EQ(utf8ToWide(two, 2, "\xF0\x9F\x98\x80"), two);
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[1], 1);

    char16_t one[1] = {1};
    EXPECT_EQ(utf8ToWide(one, 1, "abc"), one);
    EXPECT_EQ(one[0], 0);
}

TEST(WideToUtf8, EncodesUnitsInOneTwoOrThreeBytes)
{
    char out[16];
    const char16_t text[] = {u'a', 0xE9, 0x20AC, 0};
    char* end = wideToUtf8(out, sizeof out, text);
    EXPECT_EQ(end, out + 6);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(wideToUtf8(out, sizeof out, nullptr), out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(wideToUtf8(nullptr, 4, text), nullptr);
    EXPECT_EQ(wideToUtf8(out, 0, text), nullptr);
    EXPECT_EQ(wideLength(text), 3u);
    EXPECT_EQ(wideLength(nullptr), 0u);
}

TEST(Utf8Length, CountsCharactersByLeadByte)
{
    EXPECT_EQ(utf8Length("a\xC3\xA9"), 2u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length(nullptr), 0u);
    EXPECT_EQ(utf8Length("\xE2\x82\xAC!"), 2u);
}

} // namespace
