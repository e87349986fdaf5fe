/*
 * Tests UTF-8 to UTF-16 conversion and back, character counting, decimal number text, digit
 * grouping and text comparison. The converters write at most count units including the terminator.
 * They return a pointer to that terminator, or null for a null output or zero count. exactCopy
 * puts input in a heap block of exactly its size, so a sanitizer reports any read past the
 * terminator of a cut sequence. The number and grouping helpers leave an empty or unchanged text
 * rather than a partial one.
 */
#include "engine/core/String.h"
#include "engine/core/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <cstring>
#include <string>

using namespace velmara;

namespace {

TEST(Utf8ToWide, DecodesOneTwoThreeAndFourByteCharacters)
{
    char16_t out[16];
    char16_t* end = utf8ToWide(out, 16, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A four-byte sequence becomes a surrogate pair, so four characters give five units.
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
    // A null output or a zero count returns null.
    EXPECT_EQ(utf8ToWide(out, 0, "a"), nullptr);
}

TEST(Utf8ToWide, NeverWritesMoreThanCountUnits)
{
    char16_t out[4] = {1, 1, 1, 1};
    // A count of 3 leaves room for two units and the terminator; out[3] is never written.
    EXPECT_EQ(utf8ToWide(out, 3, "abcdef"), out + 2);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], u'b');
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 1);

    // A pair that would not fit whole is left out.
    char16_t two[3] = {1, 1, 1};
    // With count 2 only one unit plus the terminator fit, so the pair is dropped rather than
    // split.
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
    // Each UTF-16 unit is encoded on its own into one, two or three bytes.
    char* end = wideToUtf8(out, sizeof out, text);
    EXPECT_EQ(end, out + 6);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(wideToUtf8(out, sizeof out, nullptr), out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(wideToUtf8(nullptr, 4, text), nullptr);
    EXPECT_EQ(wideToUtf8(out, 0, text), nullptr);
    // wideLength counts units before the terminator, and 0 for null.
    EXPECT_EQ(wideLength(text), 3u);
    EXPECT_EQ(wideLength(nullptr), 0u);
}

TEST(Utf8Length, CountsCharactersByLeadByte)
{
    // The count is of characters, not bytes.
    EXPECT_EQ(utf8Length("a\xC3\xA9"), 2u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length(nullptr), 0u);
    EXPECT_EQ(utf8Length("\xE2\x82\xAC!"), 2u);
}

} // namespace

namespace {

// A heap copy of exactly the text's size, so that ASan sees any read past it.
std::unique_ptr<char[]> exactCopy(const char* text)
{
    size_t n = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    return copy;
}

std::u16string toWide(const char* text)
{
    auto source = exactCopy(text);
    char16_t out[32];
    // 32 units is more than any input here needs.
    char16_t* end = utf8ToWide(out, 32, source.get());
    return std::u16string(out, end);
}

TEST(Utf8ToWide, BrokenSequencesBecomeReplacementCharacters)
{
    // Cut short at the end of the text: nothing past the terminator is read.
    EXPECT_EQ(toWide("a\xE0"), u"a\uFFFD");
    // A sequence missing its last byte gives one replacement character, not one per byte.
    EXPECT_EQ(toWide("\xF0\x9F\x98"), u"\uFFFD");
    EXPECT_EQ(toWide("\xFF"), u"\uFFFD");
    // Here the bad lead byte and the continuation byte after it each become a replacement
    // character.
    EXPECT_EQ(toWide("\xFC\x80"), u"\uFFFD\uFFFD");
    // A stray continuation byte, and a lead byte followed by plain text.
    EXPECT_EQ(toWide("\x80z"), u"\uFFFDz");
    // An ASCII byte after a lead byte is not consumed; it follows the replacement character.
    EXPECT_EQ(toWide("\xC3" "A"), u"\uFFFDA");
    // Over-long forms never turn into '/' or the terminator.
    EXPECT_EQ(toWide("\xC0\xAF\xC0\x80"), u"\uFFFD\uFFFD");
    EXPECT_EQ(toWide("\xF4\x90\x80\x80"), u"\uFFFD");
}

TEST(WideToUtf8, StopsBeforeAUnitThatWouldNotFit)
{
    const char16_t text[] = {0xE9, 0x20AC, u'z', 0};
    char out[8];
    std::memset(out, '#', sizeof out);
    // With 4 bytes the two-byte first unit and its terminator fit, but the three-byte second unit
    // would need 6. The output stops before it, and out[3] is untouched.
    EXPECT_EQ(wideToUtf8(out, 4, text), out + 2);
    EXPECT_STREQ(out, "\xC3\xA9");
    EXPECT_EQ(out[3], '#');
    std::memset(out, '#', sizeof out);
    // A three-byte unit cannot fit in 2 bytes, so only the terminator is written.
    EXPECT_EQ(wideToUtf8(out, 2, text + 1), out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#');
    EXPECT_EQ(wideToUtf8(out, 1, text), out);
    EXPECT_EQ(out[0], 0);
}

TEST(WideToUtf8, SurrogatePairsTravelAsTwoUnitsBothWays)
{
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    char out[8];
    // Surrogates are not joined: each unit becomes its own three-byte form, six bytes in all.
    // Decoding those bytes gives the same two units back.
    EXPECT_EQ(wideToUtf8(out, sizeof out, pair), out + 6);
    EXPECT_STREQ(out, "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(toWide(out), std::u16string(pair));
}

TEST(Utf8Length, SequencesCutShortEndAtTheTerminator)
{
    auto cut = exactCopy("a\xE0");
    // A lead byte cut off by the terminator still counts as one character, and the count stops
    // there.
    EXPECT_EQ(utf8Length(cut.get()), 2u);
    auto longLead = exactCopy("\xFF" "ab");
    // The 0xFF lead is counted as one character whose sequence runs over "ab", ending at the
    // terminator.
    EXPECT_EQ(utf8Length(longLead.get()), 1u);
    auto stray = exactCopy("\x80\x80" "a");
    // Each stray continuation byte counts as one character, so two of them plus 'a' give 3.
    EXPECT_EQ(utf8Length(stray.get()), 3u);
}

TEST(NumberText, WritesDecimalDigits)
{
    char buffer[40];
    // toDecimalText returns its buffer; a null buffer gives null.
    EXPECT_EQ(toDecimalText(0, buffer), buffer);
    EXPECT_STREQ(buffer, "0");
    EXPECT_STREQ(uintToText(buffer, 4294967295u), "4294967295");
    EXPECT_EQ(toDecimalText(5, nullptr), nullptr);
    EXPECT_STREQ(intToText(buffer, sizeof buffer, -1234), "-1234");
    EXPECT_STREQ(intToText(buffer, sizeof buffer, INT_MIN), "-2147483648");
    EXPECT_STREQ(toSignedDecimalText(INT_MAX, sizeof buffer, buffer), "2147483647");
    EXPECT_STREQ(g_digits, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(NumberText, SmallBuffersGetTheWholeNumberOrNothing)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(intToText(nullptr, 8, 1), nullptr);
    EXPECT_EQ(intToText(buffer, 0, 1), nullptr);
    EXPECT_EQ(buffer[0], '#');
    // A size of 1 holds only the terminator, so the result is an empty text.
    EXPECT_STREQ(intToText(buffer, 1, 7), "");
    EXPECT_STREQ(intToText(buffer, 6, 12345), "12345");
    // 12345 needs 6 bytes with the terminator; with 5 the result is empty rather than cut.
    EXPECT_STREQ(intToText(buffer, 5, 12345), "");
    EXPECT_STREQ(intToText(buffer, 3, -12), "");
    // -5 needs 3 bytes: sign, digit and terminator.
    EXPECT_STREQ(toSignedDecimalText(-5, 3, buffer), "-5");
    EXPECT_STREQ(toSignedDecimalText(-5, 2, buffer), "");
    // The last byte is never written by any of these calls.
    EXPECT_EQ(buffer[7], '#');
}

TEST(NumberText, ReversesInPlace)
{
    char text[] = "abcde";
    // reverseString reverses the first n characters. A count of 0 reverses the whole text, and a
    // count past the end is clamped to the length.
    EXPECT_STREQ(reverseString(text, 3), "cbade");
    EXPECT_STREQ(reverseString(text, 0), "edabc");
    EXPECT_STREQ(reverseString(text, 99), "cbade");
    EXPECT_EQ(reverseString(nullptr, 0), nullptr);
}

std::string grouped(const char* text, const char* separator, bool integerPart = false)
{
    // The 35-byte zeroed buffer sets the room the grouping limits below are measured against.
    char buffer[35] = {};
    std::strcpy(buffer, text);
    if (integerPart)
        groupIntegerDigits(buffer, separator);
    else
        groupDigits(buffer, separator);
    return buffer;
}

TEST(DigitGrouping, InsertsSeparatorsBetweenBlocksOfThree)
{
    // Separators go between groups of three, counted from the right of the digits; a leading minus
    // is not a digit.
    EXPECT_EQ(grouped("1000", ","), "1,000");
    EXPECT_EQ(grouped("999", ","), "999");
    EXPECT_EQ(grouped("-100", ","), "-100");
    EXPECT_EQ(grouped("-1234567", ","), "-1,234,567");
    EXPECT_EQ(grouped("4294967295", "\xE2\x80\xAF"), "4\xE2\x80\xAF" "294\xE2\x80\xAF" "967\xE2\x80\xAF" "295");
    // groupIntegerDigits groups only the digits before the first non-digit, such as '%' or '.',
    // and leaves the rest as it is.
    EXPECT_EQ(grouped("1234%", ",", true), "1,234%");
    EXPECT_EQ(grouped("12345.75", " ", true), "12 345.75");
    EXPECT_EQ(grouped("-12345.75", "", true), "-12345.75");
    // No digits means no groups, whatever the separator.
    for (const char* none : {"", "-", ".5", "%"}) {
        EXPECT_EQ(grouped(none, "\xE2\x80\xAF"), none);
        EXPECT_EQ(grouped(none, "\xE2\x80\xAF", true), none);
    }
}

TEST(DigitGrouping, LeavesTextsThatWouldNotFitUnchanged)
{
    char buffer[8] = "1234567";
    // 7 digits need 2 separators, and 10 bytes with the terminator exceed 8, so it returns false
    // and leaves the text.
    EXPECT_FALSE(groupDigitsBounded(buffer, 8, ","));
    EXPECT_STREQ(buffer, "1234567");
    char fits[9] = "123456";
    // One separator makes 7 characters, which fit with the terminator in 8.
    EXPECT_TRUE(groupDigitsBounded(fits, 8, ","));
    EXPECT_STREQ(fits, "123,456");
    // 33 digits plus 10 separators pass 35 bytes; 25 plus 8 fit in 34.
    EXPECT_EQ(grouped("123456789012345678901234567890123", ","), "123456789012345678901234567890123");
    EXPECT_EQ(grouped("1234567890123456789012345", ","), "1,234,567,890,123,456,789,012,345");
    EXPECT_EQ(grouped("-12345678901234567890123456", ",", true), "-12345678901234567890123456");
    EXPECT_EQ(grouped("-1234567890123456789012345", ",", true), "-1,234,567,890,123,456,789,012,345");
}

TEST(TextCompare, SamePointerIsEqualAtOnce)
{
    const char* a = "abc";
    EXPECT_TRUE(isSameText(a, a));
    // Texts at different addresses compare by content.
    EXPECT_TRUE(isSameText("abc", std::string("abc").c_str()));
    EXPECT_TRUE(isDifferentText("abc", "abd"));
    // A null and a non-null text differ; two nulls are the same.
    EXPECT_TRUE(isDifferentText("abc", nullptr));
    EXPECT_TRUE(isSameText(nullptr, nullptr));
}

} // namespace
