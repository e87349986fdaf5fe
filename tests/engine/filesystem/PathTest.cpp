/*
 * Tests the path helpers of Path.h. Small wrappers run each helper on a String and return a
 * std::string for comparison. normalizePath only turns backslashes into slashes and upper-cases a
 * drive letter, and resolveDotDot removes "." and empty components and steps "/../" out of the
 * component before it. The append and join helpers put one slash between their parts and also
 * normalise and resolve the result. The remaining tests cover the lookup of file names, folders
 * and extensions.
 */
#include "engine/filesystem/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmara::String;
namespace fs = velmara::filesystem;

// The literal is copied into a String because normalizePath, like the other helpers wrapped below,
// changes its argument in place.
std::string normalized(const char* text)
{
    String path(text);
    fs::normalizePath(path);
    return path.c_str();
}

std::string resolved(const char* text)
{
    String path(text);
    fs::resolveDotDot(path);
    return path.c_str();
}

std::string appended(const char* path, const char* component)
{
    String result(path);
    fs::appendPath(result, String(component));
    return result.c_str();
}

std::string withExtension(const char* path, const char* extension)
{
    String result(path);
    fs::replaceExtension(result, extension);
    return result.c_str();
}

TEST(Path, NormalizeTurnsBackslashesAndUpperCasesADriveLetter)
{
    EXPECT_EQ(normalized("c:\\Data\\X.png"), "C:/Data/X.png");
    EXPECT_EQ(normalized("Levels\\Lvl1.xml"), "Levels/Lvl1.xml");  // case kept
    EXPECT_EQ(normalized("c:"), "c:");                                // too short for a drive
    // A drive letter is upper-cased only when a letter, a colon and a slash start the path, so
    // "c:x" and "1:/x" stay as they are.
    EXPECT_EQ(normalized("c:x"), "c:x");
    EXPECT_EQ(normalized("1:/x"), "1:/x");
    EXPECT_EQ(normalized("./a/../b"), "./a/../b");  // dots are not resolved here
    EXPECT_EQ(normalized(""), "");
}

TEST(Path, ResolveDotsInTheOrderOfItsSteps)
{
    // Trace: the leading "./" goes, "//" becomes "/", "/./" goes, "sub/../" steps out of sub, and
    // the trailing slash is dropped.
    EXPECT_EQ(resolved("./data//maps/./sub/../x.xml/"), "data/maps/x.xml");
    // Before the leading "/../" there is no component to step out of, so the path is kept.
    EXPECT_EQ(resolved("/../x"), "/../x");
    // "./" resolves to an empty path, but a lone "." is left as it is.
    EXPECT_EQ(resolved("./"), "");
    EXPECT_EQ(resolved("."), ".");
    EXPECT_EQ(resolved("a///b"), "a/b");
    EXPECT_EQ(resolved("a/././b"), "a/b");
    EXPECT_EQ(resolved("/aaa/../x"), "/x");
    // The first "/../" takes out "x", which leaves "../y" with nothing before it to step out of.
    EXPECT_EQ(resolved("x/../../y"), "../y");
    EXPECT_EQ(resolved("a/b/../../c"), "c");
}

TEST(Path, ResolveStepsOutOfShortAndFirstComponents)
{
    // Each step undoes exactly one component, however short.
    EXPECT_EQ(resolved("/a/bb/../x"), "/a/x");
    EXPECT_EQ(resolved("/a/b/../x"), "/a/x");
    EXPECT_EQ(resolved("ab/../x"), "x");
    EXPECT_EQ(resolved("gfx/ui/../../fonts/a.sym"), "fonts/a.sym");
    // What cannot be stepped out of stays.
    EXPECT_EQ(resolved("../../x"), "../../x");
    // A drive component such as "C:" is never stepped out of.
    EXPECT_EQ(resolved("C:/../x"), "C:/../x");
    EXPECT_EQ(resolved("a/b/.."), "a/b/..");  // no "/../" in it
}

TEST(Path, AppendPutsOneSlashBetween)
{
    EXPECT_EQ(appended("gfx", "x.png"), "gfx/x.png");
    // A slash at the end of the path and one at the start of the component collapse into one.
    EXPECT_EQ(appended("gfx/", "/x.png"), "gfx/x.png");
    EXPECT_EQ(appended("gfx/", "x.png"), "gfx/x.png");
    EXPECT_EQ(appended("gfx", "\\x.png"), "gfx/x.png");
    // The component is normalised and resolved as well: the backslashes turn into slashes, "c:"
    // becomes "C:", and "/./" goes.
    EXPECT_EQ(appended("", "c:\\a\\.\\b.png"), "C:/a/b.png");
    EXPECT_EQ(appended("gfx", ""), "gfx");
    // Appending with "../" steps out of the last folder of the path.
    EXPECT_EQ(appended("levels/sub", "../lvl1.xml"), "levels/lvl1.xml");

    EXPECT_EQ(std::string(fs::combinePath(String("a"), String("b")).c_str()), "a/b");
    // joinPath also drops a "./" at the start of the second part and a trailing slash.
    EXPECT_EQ(std::string(fs::joinPath(String("a/"), String("./b/")).c_str()), "a/b");
}

TEST(Path, TakePathEmptiesTheSource)
{
    String source("a\\b");
    // takePath returns the normalised path and leaves the source string empty.
    String taken = fs::takePath(source);
    EXPECT_EQ(taken, "a/b");
    EXPECT_TRUE(source.empty());
}

TEST(Path, FileNamesFoldersAndExtensions)
{
    EXPECT_STREQ(fs::findFileName(String("a/b/c.png")), "c.png");
    EXPECT_STREQ(fs::findFileName(String("c.png")), "c.png");
    // findFileName returns what follows the last slash, so a trailing slash or an empty path gives
    // an empty name.
    EXPECT_STREQ(fs::findFileName(String("a/")), "");
    EXPECT_STREQ(fs::findFileName(String()), "");

    EXPECT_EQ(fs::directoryOf(String("a/b/c.png")), "a/b/");
    EXPECT_EQ(fs::directoryOf(String("c.png")), "");

    // The extension starts at the first dot of the file name, so "b.tar.gz" gives "tar.gz". A dot
    // in a folder name does not count, and a trailing dot gives "".
    EXPECT_STREQ(fs::getExtension(String("a/b.tar.gz")), "tar.gz");
    EXPECT_STREQ(fs::getExtension(String("gfx.old/atlas")), "");
    EXPECT_STREQ(fs::getExtension(String("x.")), "");

    // replaceExtension replaces everything from the first dot of the file name and accepts the new
    // extension with or without its dot.
    EXPECT_EQ(withExtension("a/b.png", "tai"), "a/b.tai");
    EXPECT_EQ(withExtension("a/b.png", ".tai"), "a/b.tai");
    EXPECT_EQ(withExtension("a/b.tar.gz", "zip"), "a/b.zip");
    EXPECT_EQ(withExtension("a/b", "tai"), "a/b.tai");
    // An empty extension strips the old one together with its dot, and a path without a file name
    // is left unchanged.
    EXPECT_EQ(withExtension("a/b.png", ""), "a/b");
    EXPECT_EQ(withExtension("a.d/b", "x"), "a.d/b.x");
    EXPECT_EQ(withExtension("a/", "tai"), "a/");
    EXPECT_EQ(withExtension("", "tai"), "");

    // The name is cut at its first dot, so "b.tar.gz" gives "b".
    EXPECT_EQ(fs::getFileNameWithoutExtension(String("a/b.tar.gz")), "b");
    EXPECT_EQ(fs::getFileNameWithoutExtension(String("a/b")), "b");
    EXPECT_EQ(fs::getFileNameWithoutExtension(String("a/")), "");
}

} // namespace
