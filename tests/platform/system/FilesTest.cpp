/*
 * Exercises the platform's Win32-style file layer on real files in a temporary folder. It covers
 * UTF-8 and UTF-16 conversion of names, CreateFileW dispositions, reads and seeks, read-only
 * mappings, folder searches, folders, renames, deletes, flushing and GetModuleFileNameW. Each call
 * is checked both for its result and for the error it leaves in GetLastError. FailingFileStep
 * makes one kind of step fail after a given number of successes, so the tests see how each call
 * behaves on a full disk or a refusal and that the files are left as they were.
 */
#include "platform/system/Files.h"
#include "platform/system/LastError.h"
#include "platform/system/WideText.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

using namespace platform;
using testsupport::readAll;
using testsupport::TempFolder;

// A failed conversion is recorded as a test failure, and whatever is in out is still returned.
std::u16string wide(const std::string& text)
{
    std::u16string out;
    EXPECT_TRUE(nativeToWide(text, out));
    return out;
}

std::string narrow(const char16_t* text)
{
    std::string out;
    EXPECT_TRUE(wideToNative(text, out));
    return out;
}

// Opens with read sharing, no security attributes and normal file attributes; a failure returns
// INVALID_HANDLE_VALUE and sets GetLastError.
HANDLE openFile(const std::string& path, DWORD access, DWORD disposition)
{
    return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(WideText, CombinesSurrogatePairsAndRefusesMalformedText)
{
    std::u16string units;
    // The four-byte sequence needs two UTF-16 units, as the expected surrogate pair shows. The
    // round trip back gives the same bytes.
    ASSERT_TRUE(nativeToWide("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", units));
    EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(narrow(units.c_str()), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");

    EXPECT_FALSE(nativeToWide("\xC3", units));        // cut sequence
    EXPECT_FALSE(nativeToWide("\xE2\x28\xA1", units));  // bad continuation
    EXPECT_FALSE(nativeToWide("\xFF", units));
    // A high surrogate followed by an ordinary unit.
    const char16_t lone[] = {0xD83D, u'x', 0};
    std::string out;
    EXPECT_FALSE(wideToNative(lone, out));
    // Null input is a failure, not an empty string.
    EXPECT_FALSE(wideToNative(nullptr, out));
    // Shown texts keep going: a lone surrogate becomes U+FFFD.
    EXPECT_EQ(wideToDisplayText(lone), "\xEF\xBF\xBDx");
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(wideToDisplayText(pair), "\xF0\x9F\x98\x80");
    EXPECT_EQ(wideToDisplayText(nullptr), "");

    // Capacity counts the terminator: "abc" needs 4 units and is refused, "ab" needs 3 and fits.
    char16_t small[3];
    EXPECT_FALSE(copyWide(u"abc", small, 3));
    EXPECT_TRUE(copyWide(u"ab", small, 3));
    EXPECT_EQ(std::u16string(small), u"ab");
}

TEST(Files, OpenDispositionsCreateTruncateOrKeep)
{
    TempFolder dir;
    const std::string path = dir.file("a.bin");

    // OPEN_EXISTING on a missing file fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(openFile(path, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE file = openFile(path, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    EXPECT_TRUE(CloseHandle(file));

    // CREATE_NEW refuses a file that already exists.
    EXPECT_EQ(openFile(path, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // Opening an existing file for writing keeps its bytes.
    file = openFile(path, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(file, "J", 1, &written, nullptr));
    CloseHandle(file);
    // The one-byte write replaced only the first byte of "hello".
    EXPECT_EQ(readAll(path), "Jello");

    // CREATE_ALWAYS truncates the existing file to zero bytes.
    file = openFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);
    EXPECT_EQ(readAll(path), "");
}

TEST(Files, RefusesFoldersPipesAndBadHandles)
{
    TempFolder dir;
    // A folder cannot be opened as a file and gives ERROR_ACCESS_DENIED.
    EXPECT_EQ(openFile(dir.path(), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // A pipe would block a reader for ever; it is refused at once.
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(openFile(pipe, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);

    // A null path, an empty path and an unknown disposition value are each refused.
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(openFile(dir.file("x"), GENERIC_READ, 99), INVALID_HANDLE_VALUE);

    char byte;
    // The count starts at 7 to show that a failed read still sets it to 0.
    DWORD count = 7;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ReadFile(nullptr, &byte, 1, nullptr, nullptr));
    EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, &byte, 1, nullptr, nullptr));
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));

    // A closed handle is refused, not used.
    HANDLE file = openFile(dir.file("x"), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(WriteFile(file, "x", 1, nullptr, nullptr));
    EXPECT_FALSE(CloseHandle(file));
}

TEST(Files, ReadsStopAtTheEndAndSeeksAreAbsolute)
{
    TempFolder dir;
    dir.write("data", "0123456789");
    HANDLE file = openFile(dir.file("data"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    char buffer[16] = {};
    DWORD count = 0;
    // After a seek to 6, a 16-byte read returns only the 4 bytes left. The next read succeeds with
    // 0 bytes: end of file is not an error.
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    ASSERT_TRUE(ReadFile(file, buffer, 16, &count, nullptr));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, count), "6789");
    ASSERT_TRUE(ReadFile(file, buffer, 16, &count, nullptr));
    EXPECT_EQ(count, 0u);

    // On the 10-byte file, 3 back from the end is 7 and one back from there is 6. A target before
    // the start is refused and sets an error.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);

    // A position above 2 GiB given as a low word and a zero high word.
    LONG high = 0;
    // The low word's cast makes it negative, but with a high word given it is taken unsigned as 2
    // GiB. A position past the end of the file is allowed.
    EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0x80000000u), &high, FILE_BEGIN), 0x80000000u);
    EXPECT_EQ(high, 0);
    CloseHandle(file);
}

TEST(Files, AReadOnlyViewHoldsTheFileBytesAndOutlivesItsHandles)
{
    TempFolder dir;
    dir.write("data", "0123456789");
    dir.write("empty", "");
    HANDLE file = openFile(dir.file("data"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // Only read-only mappings of the whole file are made.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, 0x04, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A mapping smaller than the file is refused, and a null file handle gives
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 4, nullptr), nullptr);
    EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Size 0 in both words maps the whole file.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A mapping is no file, and a file no mapping.
    DWORD count = 0;
    char byte = 0;
    EXPECT_FALSE(ReadFile(mapping, &byte, 1, &count, nullptr));
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
    // A nonzero offset and a size of 11 past the 10-byte file are both refused.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1, 0), nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 11), nullptr);

    const auto* whole = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    const auto* part = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 4));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    // Both views stay readable after the mapping and file handles are closed.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(std::string(whole, 10), "0123456789");
    EXPECT_EQ(std::string(part, 4), "0123");
    EXPECT_TRUE(UnmapViewOfFile(whole));
    // A second unmap of the same view fails, and an address inside a view that is not its start is
    // not taken as a view.
    EXPECT_FALSE(UnmapViewOfFile(whole));
    EXPECT_FALSE(UnmapViewOfFile(part + 1));
    EXPECT_TRUE(UnmapViewOfFile(part));

    // An empty file has nothing to map.
    HANDLE empty = openFile(dir.file("empty"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // Creating a mapping of a zero-byte file returns null.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(empty);
}

TEST(Files, SearchListsEveryEntryWithItsAttributes)
{
    TempFolder dir;
    dir.write("plain.txt", "abc");
    dir.write(".hidden", "x");
    dir.makeFolder("sub");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);

    WIN32_FIND_DATAW data;
    // The backslash pattern here and the slash pattern below both work as folder separators.
    HANDLE search = FindFirstFileW(wide(dir.path() + "\\*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::set<std::string> seen;
    do {
        std::string name = narrow(data.cFileName);
        seen.insert(name);
        if (name == "plain.txt") {
            // A plain file is exactly FILE_ATTRIBUTE_NORMAL and reports its size.
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(data.nFileSizeLow, 3u);
        } else if (name == ".hidden") {
            // A name starting with a dot is marked hidden.
            EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
        } else if (name == "sub" || name == "." || name == "..") {
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
        } else if (name == "pipe") {
            // A pipe is listed and marked as a system entry.
            EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM);
        }
    } while (FindNextFileW(search, &data));
    // The search ends with ERROR_NO_MORE_FILES, after every entry including "." and "..".
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", ".hidden", "pipe", "plain.txt", "sub"}));

    // Only the one name ending in .txt matches.
    search = FindFirstFileW(wide(dir.path() + "/*.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(narrow(data.cFileName), "plain.txt");
    EXPECT_FALSE(FindNextFileW(search, &data));
    FindClose(search);

    // A pattern in a missing folder fails at once, and FindClose refuses INVALID_HANDLE_VALUE.
    EXPECT_EQ(FindFirstFileW(wide(dir.file("missing/*.*")).c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(Files, SearchIsNotDisturbedByChangingTheCurrentFolder)
{
    TempFolder dir;
    testsupport::CurrentFolderGuard guard;
    dir.write("a/one", "1");
    dir.write("a/two", "22");
    ASSERT_TRUE(SetCurrentDirectoryW(wide(dir.file("a")).c_str()));
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(u"*.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The pattern was relative to "a", and the search keeps listing "a" after the current folder
    // moves to its parent.
    ASSERT_TRUE(SetCurrentDirectoryW(wide(dir.path()).c_str()));
    std::set<std::string> files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.insert(narrow(data.cFileName) + ":" + std::to_string(data.nFileSizeLow));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    EXPECT_EQ(files, (std::set<std::string>{"one:1", "two:2"}));
}

TEST(Files, FoldersRenamesAndDeletes)
{
    TempFolder dir;
    testsupport::CurrentFolderGuard guard;
    EXPECT_TRUE(CreateDirectoryW(wide(dir.file("new")).c_str(), nullptr));
    // A second create of the same folder gives ERROR_ALREADY_EXISTS, and a missing parent gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectoryW(wide(dir.file("new")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(wide(dir.file("no/such")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    ASSERT_TRUE(SetCurrentDirectoryW(wide(dir.file("new")).c_str()));
    char16_t buffer[MAX_PATH];
    // The returned length leaves out the terminator and equals the UTF-16 length of the path.
    DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    EXPECT_EQ(narrow(buffer), dir.file("new"));
    EXPECT_EQ(length, wide(dir.file("new")).size());
    EXPECT_EQ(GetCurrentDirectoryW(3, buffer), length + 1);  // the room needed
    EXPECT_FALSE(SetCurrentDirectoryW(wide(dir.file("missing")).c_str()));

    dir.write("from", "new");
    dir.write("to", "old");
    // With no flags an existing target is not replaced and keeps its bytes.
    EXPECT_FALSE(MoveFileExW(wide(dir.file("from")).c_str(), wide(dir.file("to")).c_str(), 0));
    EXPECT_EQ(readAll(dir.file("to")), "old");
    EXPECT_TRUE(MoveFileExW(wide(dir.file("from")).c_str(), wide(dir.file("to")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(readAll(dir.file("to")), "new");
    // The source was moved away by the rename before, so a further move fails.
    EXPECT_FALSE(MoveFileExW(wide(dir.file("from")).c_str(), wide(dir.file("to")).c_str(), 3));

    EXPECT_EQ(GetFileAttributesW(wide(dir.file("to")).c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(wide(dir.file("new")).c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(DeleteFileW(wide(dir.file("to")).c_str()));
    // Flushing the folder of a path succeeds though the file itself is gone; only a missing folder
    // fails.
    EXPECT_TRUE(FlushFolderOfW(wide(dir.file("to")).c_str()));
    EXPECT_EQ(GetFileAttributesW(wide(dir.file("to")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(wide(dir.file("to")).c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // DeleteFileW refuses a folder.
    EXPECT_FALSE(DeleteFileW(wide(dir.file("new")).c_str()));  // a folder is no file
    EXPECT_FALSE(FlushFolderOfW(wide(dir.file("missing/x")).c_str()));
}

TEST(Files, FlushAndWriteThroughMovesKeepTheirBytes)
{
    TempFolder dir;
    HANDLE file = openFile(dir.file("f"), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    // Flushing a closed handle fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FlushFileBuffers(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    dir.write("to", "old");
    // A write-through rename replaces the target, and the source name no longer holds the bytes.
    EXPECT_TRUE(MoveFileExW(wide(dir.file("f")).c_str(), wide(dir.file("to")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(readAll(dir.file("to")), "abcdef");
    EXPECT_EQ(readAll(dir.file("f")), "");
    // Without permission to replace, write-through changes nothing.
    dir.write("g", "new");
    EXPECT_FALSE(MoveFileExW(wide(dir.file("g")).c_str(), wide(dir.file("to")).c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(readAll(dir.file("to")), "abcdef");
}

TEST(Files, RefusedStepsFailAsAFullDisk)
{
    TempFolder dir;
    HANDLE file = openFile(dir.file("f"), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    {
        // The second write meets a full disk: half of it is stored.
        testsupport::FailingFileStep full(FileStep::Write, 1);
        // The first write is allowed. From the second on, every write is refused, so refused()
        // counts 2.
        EXPECT_TRUE(WriteFile(file, "1234", 4, &written, nullptr));
        EXPECT_FALSE(WriteFile(file, "abcdefgh", 8, &written, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        EXPECT_EQ(written, 4u);
        EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(full.refused(), 2);
        EXPECT_TRUE(FlushFileBuffers(file));  // other steps go on
    }
    // Once the refusing step is gone, writes succeed again. The file ends as 4 bytes, half of the
    // 8 and "!", giving "1234abcd!".
    EXPECT_TRUE(WriteFile(file, "!", 1, &written, nullptr));
    {
        // A refusal from the first flush on gives ERROR_DISK_FULL.
        testsupport::FailingFileStep refused(FileStep::Flush, 0);
        EXPECT_FALSE(FlushFileBuffers(file));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(readAll(dir.file("f")), "1234abcd!");

    dir.write("to", "old");
    {
        // The refused rename leaves both the source and the target as they were.
        testsupport::FailingFileStep refused(FileStep::Move, 0);
        EXPECT_FALSE(MoveFileExW(wide(dir.file("f")).c_str(), wide(dir.file("to")).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        EXPECT_EQ(refused.refused(), 1);
    }
    EXPECT_EQ(readAll(dir.file("to")), "old");
    EXPECT_EQ(readAll(dir.file("f")), "1234abcd!");
    {
        testsupport::FailingFileStep refused(FileStep::Delete, 0);
        // A refused delete reports ERROR_ACCESS_DENIED and keeps the file.
        EXPECT_FALSE(DeleteFileW(wide(dir.file("to")).c_str()));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(readAll(dir.file("to")), "old");
    {
        // Only reads of a file that is there count: the second is refused.
        testsupport::FailingFileStep refused(FileStep::Open, 1, 1);
        // Opening a missing file is not counted. The read-write open is not counted either, and
        // after one refusal the next read-only open succeeds again.
        EXPECT_EQ(openFile(dir.file("none"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        std::vector<bool> opened;
        for (DWORD access : {GENERIC_READ | GENERIC_WRITE, GENERIC_READ, GENERIC_READ, GENERIC_READ}) {
            HANDLE file = openFile(dir.file("to"), access, OPEN_EXISTING);
            opened.push_back(file != INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
        EXPECT_EQ(opened, (std::vector<bool>{true, true, false, true}));
    }
    {
        // A refused folder flush fails, a write-through rename happens.
        testsupport::FailingFileStep refused(FileStep::FlushFolder, 0);
        EXPECT_FALSE(FlushFolderOfW(wide(dir.file("to")).c_str()));
        // refused() reaches 2, so the rename met the refused folder flush as well, yet the move
        // still succeeds.
        EXPECT_TRUE(MoveFileExW(wide(dir.file("f")).c_str(), wide(dir.file("to")).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        EXPECT_EQ(refused.refused(), 2);
    }
    EXPECT_EQ(readAll(dir.file("to")), "1234abcd!");
}

TEST(Files, ARefusedViewFailsAsWithoutAddressSpaceAndTheMappingStaysUsable)
{
    TempFolder dir;
    dir.write("f", "1234abcd!");
    HANDLE source = openFile(dir.file("f"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(source, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(source, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    {
        testsupport::FailingFileStep refused(FileStep::Map, 0);
        // A refused view gives ERROR_NOT_ENOUGH_MEMORY, and a later view of the same mapping
        // works.
        EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(refused.refused(), 1);
    }
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 9), "1234abcd!");
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(source));
}

TEST(Files, ModuleFileNameIsTheRunningProgram)
{
    char16_t buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::string path = narrow(buffer);
    // The name is an absolute path of the test program.
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("test_platform_system"), std::string::npos);

    char16_t small[4];
    // A 4-unit buffer gets 3 units and a terminator; the call returns the full size 4 and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], 0);
    // A handle that names no loaded module gives 0.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(1), buffer, MAX_PATH), 0u);
}

} // namespace
