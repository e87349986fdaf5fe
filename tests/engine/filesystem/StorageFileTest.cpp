/*
 * Checks the file object that reads and writes one disk file. Its size is read when it is built,
 * and it opens only on request. Reads that reach the end come up short without failing, and a
 * numeric open mode picks whether the file is read, written, created or emptied. A name is joined
 * to a folder string given by pointer, or used whole when that pointer is null. Each test builds
 * its files in a temporary folder.
 */
#include "engine/filesystem/StorageFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::readAll;
using testsupport::TempFolder;
using velmara::String;
using velmara::filesystem::StorageFile;

TEST(StorageFile, LearnsItsSizeAtConstructionAndStaysClosed)
{
    TempFolder dir;
    dir.write("a.txt", "0123456789");
    // The folder is given with its trailing slash and the name is relative to it; the size of 10
    // shows the two resolve to the test file.
    String folder((dir.path() + "/").c_str());
    StorageFile file(String("a.txt"), &folder);
    EXPECT_EQ(file.size(), 10u);
    EXPECT_FALSE(file.isOpen());

    // A missing file has size 0 and cannot be opened, and close on a never-opened file returns
    // false.
    StorageFile missing(String("missing.txt"), &folder);
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.close());
}

TEST(StorageFile, AShortReadAtTheEndAdvancesByWhatWasRead)
{
    TempFolder dir;
    dir.write("a.txt", "0123456789");
    StorageFile file(String(dir.file("a.txt").c_str()), nullptr);
    ASSERT_TRUE(file.open());
    char buffer[8] = {};
    // Seeking to 7 in a 10-byte file leaves 3 bytes, so a read of 8 succeeds with only "789" and
    // moves the position to 10. A further read at the end still returns true and leaves the
    // position at 10.
    ASSERT_TRUE(file.seek(7));
    EXPECT_TRUE(file.read(buffer, 8));
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.position(), 10u);
    EXPECT_TRUE(file.read(buffer, 8));
    EXPECT_EQ(file.position(), 10u);

    ASSERT_TRUE(file.seek(2));
    ASSERT_TRUE(file.read(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "234");
    // A null buffer fails the read even though bytes remain.
    EXPECT_FALSE(file.read(nullptr, 3));
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.read(buffer, 1));  // closed
}

TEST(StorageFile, OpeningAnOpenFileRewindsIt)
{
    TempFolder dir;
    dir.write("a.txt", "abc");
    StorageFile file(String(dir.file("a.txt").c_str()), nullptr);
    ASSERT_TRUE(file.open());
    char c;
    ASSERT_TRUE(file.read(&c, 1));
    // Opening again while already open rewinds to position 0, so the next byte read is 'a' again.
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.position(), 0u);
    ASSERT_TRUE(file.read(&c, 1));
    EXPECT_EQ(c, 'a');
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.isOpen());
}

TEST(StorageFile, ModesCreateTruncateOrKeep)
{
    TempFolder dir;
    StorageFile file(String(dir.file("save.sav").c_str()), nullptr);

    // Read mode needs the file to exist, and 0 and 7 are not accepted as modes.
    EXPECT_FALSE(file.openWithMode(StorageFile::kModeRead));  // missing
    EXPECT_FALSE(file.openWithMode(0));
    EXPECT_FALSE(file.openWithMode(7));

    // Write-truncate creates the missing file; after 11 bytes both size and position are 11.
    ASSERT_TRUE(file.openWithMode(StorageFile::kModeWriteTruncate));
    ASSERT_TRUE(file.write("hello world", 11));
    EXPECT_EQ(file.size(), 11u);
    EXPECT_EQ(file.position(), 11u);
    file.close();
    EXPECT_EQ(readAll(dir.file("save.sav")), "hello world");

    // Mode 3 opens without emptying; writing at 0 overwrites in place.
    ASSERT_TRUE(file.openWithMode(StorageFile::kModeWrite));
    EXPECT_EQ(file.size(), 11u);
    ASSERT_TRUE(file.write("J", 1));
    EXPECT_EQ(file.size(), 11u);
    file.close();
    EXPECT_EQ(readAll(dir.file("save.sav")), "Jello world");

    // Read-write keeps the content. Reading 5 bytes leaves the position at 5, so 8 more bytes end
    // at 13 and extend the file.
    ASSERT_TRUE(file.openWithMode(StorageFile::kModeReadWrite));
    char buffer[5];
    ASSERT_TRUE(file.read(buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "Jello");
    ASSERT_TRUE(file.write("!!!!!!!!", 8));
    EXPECT_EQ(file.size(), 13u);  // grew past the old end
    file.close();
    EXPECT_EQ(readAll(dir.file("save.sav")), "Jello!!!!!!!!");

    // Switching modes on an open file closes the old handle first.
    ASSERT_TRUE(file.openWithMode(StorageFile::kModeRead));
    // Read-write-truncate empties the file to size 0.
    ASSERT_TRUE(file.openWithMode(StorageFile::kModeReadWriteTruncate));
    EXPECT_EQ(file.size(), 0u);
    file.close();
    EXPECT_EQ(readAll(dir.file("save.sav")), "");

    StorageFile created(String(dir.file("new.sav").c_str()), nullptr);
    // This mode and plain write mode both create a missing file, and a file opened in write mode
    // refuses reads.
    ASSERT_TRUE(created.openWithMode(StorageFile::kModeReadWriteOpen));
    EXPECT_EQ(created.size(), 0u);
    StorageFile created3(String(dir.file("new3.sav").c_str()), nullptr);
    ASSERT_TRUE(created3.openWithMode(StorageFile::kModeWrite));
    EXPECT_FALSE(created3.read(buffer, 1));  // write-only
}

TEST(StorageFile, APathTooLongForTheSystemOpensNothing)
{
    TempFolder dir;
    std::string name(250, 'n');
    String folder((dir.path() + "/").c_str());
    StorageFile file(String(name.c_str()), &folder);
    // A 250-character name joined to the folder passes the system's path limit, so neither way of
    // opening succeeds.
    EXPECT_FALSE(file.openWithMode(StorageFile::kModeWriteTruncate));
    EXPECT_FALSE(file.open());
}

} // namespace
