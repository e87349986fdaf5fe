/*
 * Tests FixedString<N>, which keeps its text in a buffer of N bytes and so holds at most N - 1
 * characters. An edit whose result would not fit changes nothing, while format truncates instead.
 * Several cases pass the string's own text back as the source, and these must give the same result
 * as a separate copy would.
 */
#include "engine/core/FixedString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using velmara::FixedString;

namespace {

TEST(FixedString, ReplaceRefusesResultsOfNOrMoreCharacters)
{
    FixedString<16> s("abcdefghijklmn");
    ASSERT_EQ(s.length(), 14u);
    // 14 + 2 = 16 characters would leave no room for the terminator in 16 bytes, so the text is
    // unchanged; the 14 - 1 + 3 = 16 below is refused the same way.
    s.replace(14, 0, "xy");
    EXPECT_STREQ(s.c_str(), "abcdefghijklmn");
    EXPECT_EQ(s.length(), 14u);
    s.replaceFill(0, 1, '-', 3);
    EXPECT_STREQ(s.c_str(), "abcdefghijklmn");
    s.replace(14, 0, "x");
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnx");
    EXPECT_EQ(s.length(), 15u);
    s.replace(0, 15, "");
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
}

TEST(FixedString, ReplaceCutsTheCountAndIgnoresPositionsPastTheEnd)
{
    FixedString<32> s("hello world");
    // A count past the end is cut to the 5 characters that remain.
    s.replace(6, 100, "there");
    EXPECT_STREQ(s.c_str(), "hello there");
    s.replace(12, 0, "!");
    EXPECT_STREQ(s.c_str(), "hello there");
    s.replace(11, 0, "!");
    EXPECT_STREQ(s.c_str(), "hello there!");
    s.replaceFill(0, 5, '*', 2);
    EXPECT_STREQ(s.c_str(), "** there!");
    EXPECT_EQ(s.length(), 9u);
    // The source points into the string itself: there! replaces the first three characters, giving
    // 9 - 3 + 6 = 12.
    s.replace(0, 3, s.c_str() + 3);
    EXPECT_STREQ(s.c_str(), "there!there!");
}

TEST(FixedString, AssignRefusesTextsThatDoNotFit)
{
    FixedString<16> s("short");
    s.assign("exactly 15 char");
    EXPECT_STREQ(s.c_str(), "exactly 15 char");
    s.assign("sixteen chars!!!");
    EXPECT_STREQ(s.c_str(), "exactly 15 char");
    EXPECT_EQ(s.length(), 15u);
    s.assign(s.c_str() + 8);
    EXPECT_STREQ(s.c_str(), "15 char");
    s.assign(s.c_str());
    EXPECT_STREQ(s.c_str(), "15 char");

    FixedString<96> name(std::string(200, 'x').c_str());
    EXPECT_TRUE(name.empty());
    std::string longest(95, 'y');
    name.assign(longest.c_str());
    EXPECT_EQ(name.length(), 95u);
}

TEST(FixedString, FormatTruncatesToNMinusOne)
{
    FixedString<16> s;
    s.format("%u-%s", 42u, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(s.c_str(), "42-abcdefghijkl");
    EXPECT_EQ(s.length(), 15u);
    // The argument is the string's own text, so the result is [ followed by its first 14
    // characters.
    s.format("[%s]", s.c_str());
    EXPECT_STREQ(s.c_str(), "[42-abcdefghijk");
    FixedString<32> cell;
    cell.format("%u", 467u);
    EXPECT_TRUE(cell == "467");
}

TEST(FixedString, PlaceholdersAndNumbers)
{
    FixedString<32> key("status_%1");
    key.arg("7", 2, '0');
    EXPECT_STREQ(key.c_str(), "status_07");

    FixedString<64> s("%2 of %1");
    // Each arg fills the lowest-numbered placeholder left, wherever it sits in the text.
    s.arg("A").arg("B");
    EXPECT_STREQ(s.c_str(), "B of A");

    FixedString<16> n("%1|%2|%3");
    // INT_MIN would give -5|-2147483648|%3, which is 17 characters, so %2 stays; 0 and INT_MAX
    // then give exactly 15.
    n.argInt(-5).argInt(INT_MIN);
    EXPECT_STREQ(n.c_str(), "-5|%2|%3");
    n.argInt(0).argInt(INT_MAX);
    EXPECT_STREQ(n.c_str(), "-5|0|2147483647");

    FixedString<512> line("%1=%2");
    unsigned markerLength = 0;
    EXPECT_EQ(line.findPlaceholder(&markerLength), 0);
    EXPECT_EQ(markerLength, 2u);
}

// Padding and text go in together or not at all; either alone would leave
// a wrong number or a broken marker behind.
TEST(FixedString, ArgThatWouldNotFitChangesNothing)
{
    FixedString<16> s("abcdefghij[%1]");
    // The string has 14 characters. Putting 5, 4 and 6 characters in place of the 2-character
    // marker gives 17, 16 and 18, all refused; the last call gives 15, which fits.
    s.arg("12", 5, '0');
    EXPECT_STREQ(s.c_str(), "abcdefghij[%1]");
    s.arg("7", 4, '0');
    EXPECT_STREQ(s.c_str(), "abcdefghij[%1]");
    s.arg("123456");
    EXPECT_STREQ(s.c_str(), "abcdefghij[%1]");
    s.arg("7", 3, '0');
    EXPECT_STREQ(s.c_str(), "abcdefghij[007]");
    EXPECT_EQ(s.length(), 15u);

    FixedString<16> self("%1ab");
    self.arg(self.c_str() + 2, 3, '.');
    EXPECT_STREQ(self.c_str(), ".abab");
}

} // namespace
