/*
 * Checks the provider that scans a folder tree when it is built and then hands out one file object
 * per path. Keys are relative to the root and keep the case found on disk, and lookups fall back
 * to a match that ignores case. Nothing under a dot-named entry is listed. Callers walk the files
 * through first and next until null. The fixture fills a temporary folder with visible files,
 * dot-named files and .svn, .cvs and .git folders, and its guard restores the current folder after
 * each test.
 */
#include "engine/filesystem/File.h"
#include "engine/filesystem/StorageProvider.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using testsupport::CurrentFolderGuard;
using testsupport::TempFolder;
using velmara::String;
using velmara::filesystem::File;
using velmara::filesystem::StorageProvider;

// Walks from first through next until null, collecting each path and, when asked, the number of
// steps. A file visited twice would raise the count even though the set holds it once.
std::set<std::string> allPaths(StorageProvider& provider, unsigned* visits = nullptr)
{
    std::set<std::string> paths;
    unsigned count = 0;
    for (File* file = provider.first(); file; file = provider.next(file)) {
        paths.insert(file->path().c_str());
        ++count;
    }
    if (visits)
        *visits = count;
    return paths;
}

class StorageProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("levels/lvl1.xml", "<level/>");
        dir.write("levels/deep/er/x.bin", "xyz");
        dir.write("Gfx/Atlas.PNG", "png");
        dir.write("top.txt", "top");
        dir.write(".hidden", "h");
        dir.write("levels/.hidden_too", "h");
        dir.write(".svn/entries", "svn");
        dir.write("sub/.cvs/entries", "cvs");
        dir.write(".git/config", "git");
    }

    TempFolder dir;
    // Some tests change the current folder on purpose, and others check that the provider leaves
    // it alone, so the guard puts it back after each test.
    CurrentFolderGuard guard;
};

TEST_F(StorageProviderTest, KeysAreRelativeInTheCaseOfTheDisk)
{
    StorageProvider provider(String(dir.path().c_str()));
    // The root comes back absolute, with a trailing slash.
    EXPECT_EQ(std::string(provider.root().c_str()), dir.path() + "/");
    unsigned visits = 0;
    std::set<std::string> paths = allPaths(provider, &visits);
    // Only the four visible files appear. The dot-named files and everything under .svn, sub/.cvs
    // and .git are skipped, and the emptied sub folder adds nothing.
    EXPECT_EQ(paths, (std::set<std::string>{"levels/lvl1.xml", "levels/deep/er/x.bin", "Gfx/Atlas.PNG", "top.txt"}));
    EXPECT_EQ(visits, 4u);  // each file once

    File* file = provider.find(String("levels/deep/er/x.bin"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 3u);
    ASSERT_TRUE(file->open());
    char buffer[3];
    ASSERT_TRUE(file->read(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    EXPECT_TRUE(file->close());
    // Each lookup of a path returns the same pointer.
    EXPECT_EQ(provider.find(String("levels/deep/er/x.bin")), file);  // the same object every time
    // Calling next with null gives null.
    EXPECT_EQ(provider.next(nullptr), nullptr);
}

TEST_F(StorageProviderTest, NamesDifferingOnlyInCaseAreStillFound)
{
    StorageProvider provider(String(dir.path().c_str()));
    File* exact = provider.find(String("levels/lvl1.xml"));
    ASSERT_NE(exact, nullptr);
    // A lookup that differs only in case returns the same object as the exact one, and the
    // returned path keeps the case found on disk. A shortened name finds nothing.
    EXPECT_EQ(provider.find(String("Levels/Lvl1.XML")), exact);
    File* atlas = provider.find(String("gfx/atlas.png"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(std::string(atlas->path().c_str()), "Gfx/Atlas.PNG");
    ASSERT_TRUE(atlas->open());
    atlas->close();
    EXPECT_EQ(provider.find(String("gfx/atlas.pn")), nullptr);
}

TEST_F(StorageProviderTest, ExactCaseWinsOverAFoldedMatch)
{
    dir.write("same/A.txt", "upper");
    dir.write("same/a.txt", "lower");
    StorageProvider provider(String(dir.path().c_str()));
    // When two files differ only in case, each exact spelling finds its own file, and a spelling
    // that matches neither exactly still finds one of them.
    ASSERT_NE(provider.find(String("same/a.txt")), nullptr);
    EXPECT_EQ(std::string(provider.find(String("same/a.txt"))->path().c_str()), "same/a.txt");
    EXPECT_EQ(std::string(provider.find(String("same/A.txt"))->path().c_str()), "same/A.txt");
    EXPECT_NE(provider.find(String("SAME/A.TXT")), nullptr);
}

TEST_F(StorageProviderTest, RestoresTheCurrentFolder)
{
    std::string before = std::filesystem::current_path().string();
    StorageProvider provider(String((dir.path() + "/levels").c_str()));
    // Building the provider leaves the process's current folder as it was.
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    EXPECT_NE(provider.find(String("lvl1.xml")), nullptr);
}

TEST_F(StorageProviderTest, ARelativeRootBecomesAbsolute)
{
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // A relative root is resolved against the current folder and stored with its trailing slash.
    StorageProvider provider(String("levels/"));
    EXPECT_EQ(std::string(provider.root().c_str()), dir.path() + "/levels/");
    EXPECT_NE(provider.find(String("deep/er/x.bin")), nullptr);
}

TEST_F(StorageProviderTest, AFolderThatCannotBeEnteredGivesAnEmptyProvider)
{
    // Not the process's current folder in its place.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // A root that does not exist gives an empty root string, no files and no lookups, and the
    // current folder stays where the test put it.
    StorageProvider provider(String((dir.path() + "/no/such").c_str()));
    EXPECT_TRUE(provider.root().empty());
    EXPECT_EQ(provider.first(), nullptr);
    EXPECT_EQ(provider.find(String("top.txt")), nullptr);
    EXPECT_EQ(std::filesystem::current_path().string(), dir.path());
}

TEST_F(StorageProviderTest, PathsTooLongForTheSystemAreLeftOut)
{
    // Grow a chain of folders until the full path passes 260 units.
    std::string relative;
    // Adds 40-character folder levels until the absolute path passes 300 characters. That puts
    // far.txt past 260, while near.txt, one level down, stays within it.
    while (dir.path().size() + relative.size() < 300)
        relative += std::string(40, 'd') + "/";
    dir.write(relative + "far.txt", "far");
    dir.write(std::string(40, 'd') + "/near.txt", "near");
    StorageProvider provider(String(dir.path().c_str()));
    std::set<std::string> paths = allPaths(provider);
    EXPECT_EQ(paths.count(std::string(40, 'd') + "/near.txt"), 1u);
    for (const std::string& path : paths) {
        // Every listed path, joined to the root with its slash, stays under 260 characters.
        EXPECT_LT(dir.path().size() + 1 + path.size(), 260u);
        EXPECT_EQ(path.find("far.txt"), std::string::npos);
    }
}

TEST_F(StorageProviderTest, FilesAddedLaterAreNotSeen)
{
    StorageProvider provider(String(dir.path().c_str()));
    dir.write("late.txt", "late");
    // The tree is read only at construction: a file written afterwards is not found, and a file
    // deleted afterwards is still listed but fails to open.
    EXPECT_EQ(provider.find(String("late.txt")), nullptr);
    std::filesystem::remove(dir.file("top.txt"));
    File* gone = provider.find(String("top.txt"));
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->open());
}

TEST(StorageProviderNames, SkippedFolderNamesAreExact)
{
    // Only exact names are skipped. A case difference, a missing dot or extra letters make a name
    // ordinary.
    EXPECT_TRUE(velmara::filesystem::isSkippedFolderName(u"."));
    EXPECT_TRUE(velmara::filesystem::isSkippedFolderName(u".."));
    EXPECT_TRUE(velmara::filesystem::isSkippedFolderName(u".svn"));
    EXPECT_TRUE(velmara::filesystem::isSkippedFolderName(u".cvs"));
    EXPECT_FALSE(velmara::filesystem::isSkippedFolderName(u".SVN"));
    EXPECT_FALSE(velmara::filesystem::isSkippedFolderName(u"svn"));
    EXPECT_FALSE(velmara::filesystem::isSkippedFolderName(u".svnx"));
}

} // namespace
