/*
 * Checks three helpers: one makes a chain of folders, one overwrites a file from a list of string
 * pieces, and one sends pieces to standard error. The first two report success as a bool. Each
 * test gets its own TempFolder, so paths are built with temp.file and the files go away when the
 * test ends.
 */
#include "platform/system/SignalSafe.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(SignalSafe, FoldersAreMadeWithTheirParentsAndMayExistAlready)
{
    testsupport::TempFolder temp;
    std::string folder = temp.file("a/b/c/");
    EXPECT_TRUE(platform::createFoldersSignalSafe(folder.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("a/b/c")));
    // A second call on a chain that already exists still succeeds, so folders that are already
    // there do not count as an error.
    EXPECT_TRUE(platform::createFoldersSignalSafe(folder.c_str()));
    // Below a plain file nothing can be made.
    temp.write("plain", "x");
    EXPECT_FALSE(platform::createFoldersSignalSafe(temp.file("plain/d").c_str()));
    EXPECT_FALSE(platform::createFoldersSignalSafe(""));
    // A 5000-character path must be refused rather than made.
    EXPECT_FALSE(platform::createFoldersSignalSafe(std::string(5000, 'a').c_str()));
}

TEST(SignalSafe, AFileIsWrittenFromItsPiecesOverAnyEarlierContent)
{
    testsupport::TempFolder temp;
    temp.write("log.txt", std::string(300, 'x'));
    // Empty and null pieces add nothing, so the four pieces yield only head and tail. The 300 x's
    // written before must be gone, which shows the file is cut to the new content.
    const char* pieces[] = {"head\r\n", "", nullptr, "tail"};
    EXPECT_TRUE(platform::writeFileSignalSafe(temp.file("log.txt").c_str(), pieces, 4));
    EXPECT_EQ(testsupport::readAll(temp.file("log.txt")), "head\r\ntail");
    EXPECT_FALSE(platform::writeFileSignalSafe(temp.file("missing/log.txt").c_str(), pieces, 4));
    EXPECT_FALSE(platform::writeFileSignalSafe(nullptr, pieces, 4));
}

TEST(SignalSafe, StandardErrorGetsThePiecesInOrder)
{
    const char* pieces[] = {"one ", "two", "\n"};
    testing::internal::CaptureStderr();
    platform::writeStandardErrorSignalSafe(pieces, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "one two\n");
}

} // namespace
