/*
 * Tests the engine's byte string class: its shared empty buffer, growth to exactly the needed size
 * without shrinking, and copy and move. It also covers unsigned byte comparison, and replace,
 * erase and find with positions and counts clamped to the text. The %N substitution done by arg
 * and argByte is tested as well. Capacity counts the terminator, so a text of n bytes needs n+1.
 * Several tests hand a String a pointer into its own buffer, which the methods must still read
 * correctly after growing or moving the tail.
 */
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using velmara::String;

namespace {

// Every length-0 String, however made, points at one shared buffer, so empties compare equal by
// pointer as well as by text.
TEST(String, EmptyTextsShareOneBufferAndAllocateNothing)
{
    String a("");
    String b;
    String c(nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(c.capacity(), 0u);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "");

    String s("hello");
    s.erase(0, 5);
    EXPECT_EQ(s.length(), 0u);
    // Erasing keeps the allocation: capacity stays 6 for "hello" plus terminator, while c_str
    // already returns the shared empty buffer.
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_EQ(s.c_str(), b.c_str());
    EXPECT_TRUE(s == "");
    EXPECT_TRUE(s == b);

    // No result of length 0 allocates.
    String d;
    // Appending, replacing or assigning nothing to an unallocated String leaves its capacity at 0.
    d.append("");
    d.replace(0, 0, "");
    d.assign("abc", 0);
    EXPECT_EQ(d.capacity(), 0u);
}

TEST(String, GrowsToExactlyTheNeededSizeAndNeverShrinks)
{
    String s("abc");
    // 3 characters give capacity 4, and appending 2 grows to exactly 6 with no spare room.
    EXPECT_EQ(s.capacity(), 4u);
    s.append("de");
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_STREQ(s.c_str(), "abcde");
    s.assign("x");
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_STREQ(s.c_str(), "x");
    // A length equal to the capacity no longer leaves room for the terminator.
    s.assign("123456");
    EXPECT_EQ(s.capacity(), 7u);
    // reserve(n) makes room for n characters plus terminator, so 10 gives 11; a smaller request
    // changes nothing.
    s.reserve(10);
    EXPECT_EQ(s.capacity(), 11u);
    EXPECT_STREQ(s.c_str(), "123456");
    s.reserve(3);
    EXPECT_EQ(s.capacity(), 11u);
}

TEST(String, AssignsAndCopies)
{
    String s("abcdef");
    s.assign("xyz123", 3);
    EXPECT_STREQ(s.c_str(), "xyz");
    EXPECT_EQ(s.length(), 3u);
    // Count beyond the text stops at its terminator.
    s.assign("ab", 10);
    EXPECT_EQ(s.length(), 2u);

    String t(s);
    EXPECT_TRUE(t == s);
    // A copy has its own buffer, so assigning to t leaves s as it was.
    EXPECT_NE(t.c_str(), s.c_str());
    t = "other";
    EXPECT_STREQ(s.c_str(), "ab");
    s = t;
    EXPECT_STREQ(s.c_str(), "other");
    const String& same = s;
    // Self-assignment keeps the text intact.
    s = same;
    EXPECT_STREQ(s.c_str(), "other");

    String moved(std::move(s));
    EXPECT_STREQ(moved.c_str(), "other");
    // A moved-from String is left empty.
    EXPECT_TRUE(s.empty());
}

TEST(String, AppendsCharactersButNotTheTerminator)
{
    String s;
    s.append('a');
    // Appending a NUL character is ignored, so the length stays 2.
    s.append('\0');
    s.append('b');
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.length(), 2u);
}

TEST(String, ComparesBytesUnsigned)
{
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_FALSE(String("abc") == "abd");
    EXPECT_FALSE(String("ab") == String("abc"));
    // Bytes compare as unsigned, so 0xC3 sorts after 'z' (0x7A); as signed char it would sort
    // below.
    EXPECT_TRUE(String("z") < String("\xC3\xA9"));
    EXPECT_FALSE(String("\xC3\xA9") < String("z"));
    // An empty text is less than any other, and a proper prefix is less than the longer text.
    EXPECT_TRUE(String() < String("a"));
    EXPECT_FALSE(String("a") < String());
    EXPECT_TRUE(String("ab") < String("abc"));
    EXPECT_FALSE(String("ab") < String("ab"));
    String s("abc");
    EXPECT_TRUE(s == s.c_str());
}

TEST(String, ReplacesInsideAtTheEndAndOnEmpty)
{
    String s("hello world");
    s.replace(6, 5, "there");
    EXPECT_STREQ(s.c_str(), "hello there");
    s.replace(0, 5, "hi");
    EXPECT_STREQ(s.c_str(), "hi there");
    // A count past the end is clamped, so replace(2, 100) swaps everything from position 2 on.
    s.replace(2, 100, "!");
    EXPECT_STREQ(s.c_str(), "hi!");
    // A start past the end appends at the end.
    s.replace(50, 3, "?");
    EXPECT_STREQ(s.c_str(), "hi!?");
    s.replace(0, 4, "");
    EXPECT_TRUE(s.empty());
    // Emptying the text keeps the 12-byte allocation made for "hello world".
    EXPECT_EQ(s.capacity(), 12u);
    s.replace(7, 2, "new");
    EXPECT_STREQ(s.c_str(), "new");
    // The largest unsigned count does not wrap when added to the position; it just reaches the
    // end.
    s.replace(1, 0xFFFFFFFFu, "");
    EXPECT_STREQ(s.c_str(), "n");
}

TEST(String, ReplaceFillAndErase)
{
    String s("[%1]");
    // replaceFill swaps the span for count copies of one character: "%1" at 1 becomes "000".
    s.replaceFill(1, 2, '0', 3);
    EXPECT_STREQ(s.c_str(), "[000]");
    // Filling with NUL inserts nothing, so the span is only removed.
    s.replaceFill(1, 3, '\0', 5);
    EXPECT_STREQ(s.c_str(), "[]");
    EXPECT_EQ(s.length(), 2u);
    s.replaceFill(9, 0, '-', 2);
    EXPECT_STREQ(s.c_str(), "[]--");

    s.assign("abcdef");
    // Erasing at the length removes nothing.
    s.erase(6, 1);
    EXPECT_STREQ(s.c_str(), "abcdef");
    s.erase(1, 2);
    EXPECT_STREQ(s.c_str(), "adef");
    s.erase(2, 0xFFFFFFFFu);
    EXPECT_STREQ(s.c_str(), "ad");
    EXPECT_EQ(s.length(), 2u);
}

TEST(String, FindsFromAStartPosition)
{
    String s("abcabc");
    // find returns the index of the first match at or after the start, or -1.
    EXPECT_EQ(s.find("bc"), 1);
    EXPECT_EQ(s.find("bc", 2), 4);
    EXPECT_EQ(s.find("bc", 5), -1);
    EXPECT_EQ(s.find("a", 6), -1);
    EXPECT_EQ(s.find("x"), -1);
    // An empty needle matches at 0; a null needle gives -1.
    EXPECT_EQ(s.find(""), 0);
    EXPECT_EQ(s.find(nullptr), -1);
    EXPECT_EQ(String().find("a"), -1);
}

// Sources that lie in the String's own buffer must survive the growth that
// frees it and the tail moves that overwrite it (ASan reports a read of
// freed memory otherwise).
TEST(String, SourcesInsideItsOwnBufferStayIntact)
{
    String s("abc");
    s.append(s);
    EXPECT_STREQ(s.c_str(), "abcabc");
    s.append(s.c_str() + 4);
    EXPECT_STREQ(s.c_str(), "abcabcbc");
    s.assign(s.c_str() + 3);
    EXPECT_STREQ(s.c_str(), "abcbc");
    s.assign(s.c_str(), 2);
    EXPECT_STREQ(s.c_str(), "ab");
    s.assign(s.c_str());
    EXPECT_STREQ(s.c_str(), "ab");

    String r("0123456789");
    // The source "56789" lies in r's own buffer and is replaced in whole before the tail
    // "123456789" is moved.
    r.replace(0, 1, r.c_str() + 5);
    EXPECT_STREQ(r.c_str(), "56789123456789");
    // Replacing 10 characters at 2 with the whole 14-character text gives "56", then the old text,
    // then the remaining "89".
    r.replace(2, 10, r.c_str());
    EXPECT_STREQ(r.c_str(), "5656789123456789" "89");

    String a("%1-");
    // "%1-" is put in place of %1 in "%1-", giving "%1--". The %1 that arrives with the argument
    // is not filled in the same call.
    a.arg(a.c_str());
    EXPECT_STREQ(a.c_str(), "%1--");
    // The argument "--" padded to width 6 with '.' is "....--", followed by the two dashes already
    // after the marker.
    a.arg(a.c_str() + 2, 6, '.');
    EXPECT_STREQ(a.c_str(), "....--" "--");
}

TEST(String, PlaceholdersFillLowestNumberFirst)
{
    String s("%2 of %1");
    // Each arg fills the lowest-numbered marker still present, so "A" goes to %1 and then "B" to
    // %2.
    s.arg("A").arg(String("B"));
    EXPECT_STREQ(s.c_str(), "B of A");

    String twice("%1%1");
    twice.arg("x");
    // Only the first of two equal markers is filled per call.
    EXPECT_STREQ(twice.c_str(), "x%1");
    twice.arg("y");
    EXPECT_STREQ(twice.c_str(), "xy");

    String pad("[%1]");
    // A field width pads on the left; a longer argument is never cut to fit.
    pad.arg("7", 3, '0');
    EXPECT_STREQ(pad.c_str(), "[007]");
    String wide("[%1]");
    wide.arg("12345", 3, '0');
    EXPECT_STREQ(wide.c_str(), "[12345]");

    // Texts with no marker numbered 1 or more stay unchanged, and findPlaceholder reports -1.
    for (const char* none : {"%0 left", "100%", "% 3 times", "%-1", "a", ""}) {
        String t(none);
        t.arg("X");
        EXPECT_STREQ(t.c_str(), none);
        EXPECT_EQ(t.findPlaceholder(), -1);
    }

    unsigned markerLength = 0;
    String m("ab%12cd%3");
    // In "ab%12cd%3", %3 at position 7 is lower-numbered than %12, so it is returned with length
    // 2.
    EXPECT_EQ(m.findPlaceholder(&markerLength), 7);
    EXPECT_EQ(markerLength, 2u);
    String twelve("x%12y");
    // All digits after % form one number, so %12 is a three-character marker.
    EXPECT_EQ(twelve.findPlaceholder(&markerLength), 1);
    EXPECT_EQ(markerLength, 3u);

    String bytes("%1/%2/%3");
    bytes.argByte(0).argByte(255).argByte(7);
    EXPECT_STREQ(bytes.c_str(), "0/255/7");
}

TEST(String, ArgReservesTheFieldBeforeFilling)
{
    String s("[%1]");
    // The padded field is reserved before filling: "[", 6 characters, "]" and the terminator give
    // capacity 9.
    s.arg("7", 6, ' ');
    EXPECT_STREQ(s.c_str(), "[     7]");
    EXPECT_EQ(s.capacity(), 9u);
}

} // namespace
