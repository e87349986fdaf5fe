/*
 * Checks the folder helpers over wide and UTF-8 paths. They cover the module, user-data and
 * working folders, building a folder chain, moving and deleting files with or without replacing
 * the target, and cutting the last part off a path. The user-data folder comes from XDG_DATA_HOME,
 * so the tests set it and unset it around their checks. One test finds an entry point through the
 * library loader and then hides it, so the fallback query is checked against the same folder.
 */
#include "engine/core/Text.h"
#include "engine/filesystem/SystemFolders.h"
#include "tests/support/TempFolder.h"

#include "platform/system/Library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using testsupport::CurrentFolderGuard;
using testsupport::readAll;
using testsupport::TempFolder;
using velmara::String;
namespace fs = velmara::filesystem;

// Converts UTF-8 to a wide string through a fixed 600-unit buffer.
std::u16string wide(const std::string& text)
{
    char16_t buffer[600];
    velmara::utf8ToWide(buffer, 600, text.c_str());
    return buffer;
}

// Converts a wide path back to UTF-8 so it can be compared with the test's std::string paths.
std::string narrow(const char16_t* text)
{
    char buffer[1000];
    velmara::wideToUtf8(buffer, sizeof(buffer), text);
    return buffer;
}

TEST(SystemFolders, ModuleDirectoriesEndInASlash)
{
    TempFolder dir;
    CurrentFolderGuard guard;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    String out;
    // Index 0 gives the current folder, 1 the folder of the running executable and 2 the user-data
    // folder, each ending in a slash; 3 and -1 fail.
    ASSERT_TRUE(fs::getModuleDirectory(0, out));
    EXPECT_EQ(std::string(out.c_str()), dir.path() + "/");

    ASSERT_TRUE(fs::getModuleDirectory(1, out));
    // The executable's folder is found here through /proc/self/exe, with links resolved.
    std::string exe = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(std::string(out.c_str()), exe);

    EXPECT_FALSE(fs::getModuleDirectory(3, out));
    EXPECT_FALSE(fs::getModuleDirectory(-1, out));
}

TEST(SystemFolders, TheUserFolderComesFromTheDataHome)
{
    TempFolder dir;
    std::string data = dir.path() + "/share/";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // In two passes, with the known-folder query run between them, the answers stay the same. The
    // current-directory query returns the data home without its trailing slash, while module
    // folder 2 keeps it.
    for (int pass = 0; pass < 2; ++pass) {
        char16_t buffer[260];
        ASSERT_TRUE(fs::getCurrentDirectory(buffer));
        EXPECT_EQ(narrow(buffer), dir.path() + "/share");
        String out;
        ASSERT_TRUE(fs::getModuleDirectory(2, out));
        EXPECT_EQ(std::string(out.c_str()), dir.path() + "/share/");
        fs::getKnownFolderPath();  // the second pass asks through the known-folder query
    }
    char16_t small[4];
    // A 4-unit buffer is too small for the folder, so the query fails.
    EXPECT_FALSE(fs::getKnownAppDataFolder(small, 4));
    unsetenv("XDG_DATA_HOME");
}

TEST(SystemFolders, TheKnownFolderQueryIsLookedUpInShell32)
{
    // The known-folder entry point must be found in shell32.dll through the platform's library
    // loader.
    platform::HMODULE shell32 = platform::LoadLibraryA("shell32.dll");
    ASSERT_NE(shell32, nullptr);
    EXPECT_NE(platform::GetProcAddress(shell32, "SHGetKnownFolderPath"), nullptr);
    platform::FreeLibrary(shell32);

    // Without the entry point the shell-folder query names the same folder.
    TempFolder dir;
    setenv("XDG_DATA_HOME", (dir.path() + "/data").c_str(), 1);
    // Once the entry point is hidden, the next getKnownFolderPath runs without it. After
    // restoreHiddenLibraries the query runs again and yields the same folder.
    ASSERT_TRUE(platform::hideEntryPoint("shell32.dll", "SHGetKnownFolderPath"));
    fs::getKnownFolderPath();
    char16_t buffer[260];
    EXPECT_TRUE(fs::getCurrentDirectory(buffer));
    EXPECT_EQ(narrow(buffer), dir.path() + "/data");
    platform::restoreHiddenLibraries();
    fs::getKnownFolderPath();
    EXPECT_TRUE(fs::getCurrentDirectory(buffer));
    EXPECT_EQ(narrow(buffer), dir.path() + "/data");
    unsetenv("XDG_DATA_HOME");
}

TEST(SystemFolders, CreateDirectoriesBuildsTheWholeChain)
{
    TempFolder dir;
    EXPECT_TRUE(fs::createDirectories(wide(dir.file("a/b/c")).c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    // Creating a chain that already exists still succeeds.
    EXPECT_TRUE(fs::createDirectories(wide(dir.file("a/b/c")).c_str()));  // already there

    // A trailing "/" (the folder part of a file's path) succeeds too.
    EXPECT_TRUE(fs::createDirectoriesOf(String(dir.file("x/y/").c_str())));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("x/y")));

    dir.write("file", "f");
    // Creation fails where a part of the path is a plain file, on an empty path, and on a path of
    // over 300 characters.
    EXPECT_FALSE(fs::createDirectories(wide(dir.file("file/sub")).c_str()));
    EXPECT_FALSE(fs::createDirectories(u""));
    std::string tooLong = dir.path() + "/" + std::string(300, 'z');
    EXPECT_FALSE(fs::createDirectoriesOf(String(tooLong.c_str())));
}

TEST(SystemFolders, MoveReplacesAndDeleteRemoves)
{
    TempFolder dir;
    dir.write("profile_1.sav.tmp", "new");
    dir.write("profile_1.sav", "old");
    // Moving onto an existing file replaces it and removes the source, and a missing source fails.
    EXPECT_TRUE(fs::moveFile(String(dir.file("profile_1.sav.tmp").c_str()), String(dir.file("profile_1.sav").c_str())));
    EXPECT_EQ(readAll(dir.file("profile_1.sav")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.file("profile_1.sav.tmp")));
    EXPECT_FALSE(fs::moveFile(String(dir.file("missing").c_str()), String(dir.file("other").c_str())));

    EXPECT_TRUE(fs::deleteFile(String(dir.file("profile_1.sav").c_str())));
    // With this form, deleting a file that is already gone fails, unlike deleteFileThrough below.
    EXPECT_FALSE(fs::deleteFile(String(dir.file("profile_1.sav").c_str())));
    // A path cut to fit would name another file: it is refused instead.
    std::string longName = dir.path() + "/" + std::string(300, 'q');
    EXPECT_FALSE(fs::deleteFile(String(longName.c_str())));

    // The flushed forms: a target is kept unless it may be replaced, and a
    // file already gone counts as removed.
    auto at = [&dir](const char* name) { return String(dir.file(name).c_str()); };
    dir.write("a", "a");
    dir.write("b", "b");
    // With replacing off, an existing target stays and the move fails. A move to a new name
    // succeeds, and with replacing on the move overwrites b.
    EXPECT_FALSE(fs::moveFileThrough(at("a"), at("b"), false));
    EXPECT_EQ(readAll(dir.file("b")), "b");
    EXPECT_TRUE(fs::moveFileThrough(at("a"), at("c"), false));
    EXPECT_TRUE(fs::moveFileThrough(at("c"), at("b"), true));
    EXPECT_EQ(readAll(dir.file("b")), "a");
    EXPECT_TRUE(fs::pathExists(at("b")));
    EXPECT_TRUE(fs::deleteFileThrough(at("b")));
    EXPECT_FALSE(fs::pathExists(at("b")));
    // deleteFileThrough on a missing path succeeds, but on a folder it fails.
    EXPECT_TRUE(fs::deleteFileThrough(at("b")));
    dir.makeFolder("d");
    EXPECT_TRUE(fs::pathExists(at("d")));
    EXPECT_FALSE(fs::deleteFileThrough(at("d")));
}

TEST(SystemFolders, CutLastComponentAndTheWorkingFolder)
{
    char16_t path[] = u"C:\\games\\ruvo/ruvo.exe";
    // Both slash kinds count as separators. Each call drops everything from the last separator on,
    // and a path without one is left whole.
    fs::cutLastComponent(path);
    EXPECT_EQ(std::u16string(path), u"C:\\games\\ruvo");
    fs::cutLastComponent(path);
    EXPECT_EQ(std::u16string(path), u"C:\\games");
    char16_t bare[] = u"name";
    fs::cutLastComponent(bare);
    EXPECT_EQ(std::u16string(bare), u"name");

    TempFolder dir;
    CurrentFolderGuard guard;
    // setCurrentDirectory and getWorkingDirectory round-trip the temporary folder, and a null
    // buffer or a missing folder fails.
    EXPECT_TRUE(fs::setCurrentDirectory(wide(dir.path()).c_str()));
    char16_t buffer[260];
    ASSERT_TRUE(fs::getWorkingDirectory(buffer));
    EXPECT_EQ(narrow(buffer), dir.path());
    EXPECT_FALSE(fs::getWorkingDirectory(nullptr));
    EXPECT_FALSE(fs::setCurrentDirectory(wide(dir.file("nope")).c_str()));
}

} // namespace
