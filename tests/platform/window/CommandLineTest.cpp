/*
 * Tests the command-line calls. setCommandLine records main's arguments, GetCommandLineW hands
 * them back as one UTF-16 line, and CommandLineToArgvW splits such a line into an array that is
 * freed with LocalFree.
 */
#include "platform/window/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Copies the split into a vector, checks that the array ends with a null entry after n items, and
// frees it; a null result gives an empty vector.
std::vector<std::u16string> split(const char16_t* line)
{
    int n = -1;
    char16_t** args = CommandLineToArgvW(line, &n);
    std::vector<std::u16string> out;
    if (args == nullptr)
        return out;
    for (int i = 0; i < n; ++i)
        out.push_back(args[i]);
    EXPECT_EQ(args[n], nullptr);
    LocalFree(args);
    return out;
}

TEST(CommandLine, ArgumentsOfMainComeBackUnchanged)
{
    // The arguments include a space, an empty one, quotes, trailing backslashes and UTF-8 bytes.
    // The line must quote and escape all of them so that the split gives each back exactly, with
    // the last one as UTF-16.
    const char* argv[] = {"/opt/my game/ruvo", "plain", "", "two words", "quote\"inside",
                          "trailing\\", "back\\\\slash\\\"", "\xC3\xA9t\xC3\xA9"};
    setCommandLine(8, argv);
    auto args = split(GetCommandLineW());
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0], u"/opt/my game/ruvo");
    EXPECT_EQ(args[1], u"plain");
    EXPECT_EQ(args[2], u"");
    EXPECT_EQ(args[3], u"two words");
    EXPECT_EQ(args[4], u"quote\"inside");
    EXPECT_EQ(args[5], u"trailing\\");
    EXPECT_EQ(args[6], u"back\\\\slash\\\"");
    EXPECT_EQ(args[7], u"\u00E9t\u00E9");
}

TEST(CommandLine, SplitsByTheWindowsRules)
{
    // An even run of backslashes before a quote is halved, and the quote opens or closes quoting,
    // so the third argument is c\d e. An odd run is halved and leaves a literal quote, so the
    // fourth is f\"g.
    auto a = split(u"C:\\a\\b.exe \"a b\" c\\\\\"d e\" f\\\\\\\"g h\\i");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], u"C:\\a\\b.exe");
    EXPECT_EQ(a[1], u"a b");
    EXPECT_EQ(a[2], u"c\\d e");
    EXPECT_EQ(a[3], u"f\\\"g");
    EXPECT_EQ(a[4], u"h\\i");  // backslashes before anything but a quote stay
    // Runs of spaces and tabs count as one break, and trailing blanks add no empty argument.
    a = split(u"\"prog name\"   x\t\ty   ");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], u"prog name");
    EXPECT_EQ(a[2], u"y");
    // An unterminated quote runs to the end.
    a = split(u"p \"open arg");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], u"open arg");

    int n = 0;
    // A null line or a null count pointer gives a null result.
    EXPECT_EQ(CommandLineToArgvW(nullptr, &n), nullptr);
    EXPECT_EQ(CommandLineToArgvW(u"x", nullptr), nullptr);
    // An empty line names the program itself.
    a = split(u"");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_FALSE(a[0].empty());
}

TEST(CommandLine, NoArgumentsStillGiveAProgramName)
{
    setCommandLine(0, nullptr);
    auto a = split(GetCommandLineW());
    ASSERT_EQ(a.size(), 1u);
}

} // namespace
