// Saves through a temporary file: the target changes whole or not at all.
#include "engine/filesystem/ReplacingFile.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using platform::FileStep;
using testsupport::readAll;
using testsupport::TempFolder;
using velmara::String;
using velmara::filesystem::ReplacingFile;

// Reports whether stat succeeds on the path; the tests use it to see that no temporary file is
// left.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Writes text through a replacing file; false when any step failed.
bool replace(const std::string& target, const std::string& text)
{
    // The file is a local, so returning early on a failed open or write destroys it without a
    // commit.
    ReplacingFile file(String(target.c_str()));
    if (!file.open())
        return false;
    // Two writes let a failing-step helper refuse the second one after the first half has landed.
    // For "new bytes" (9 characters) half is 4, giving writes of 4 and 5 bytes.
    const size_t half = text.size() / 2;
    return file.file().write(text.data(), uint32_t(half))
        && file.file().write(text.data() + half, uint32_t(text.size() - half)) && file.commit();
}

TEST(ReplacingFile, CommitPutsTheNewBytesInPlaceAndLeavesNoTemporaryFile)
{
    TempFolder dir;
    const std::string target = dir.file("s.ini");
    // The temporary name is the target with ".tmp" appended, the name the later checks look for.
    EXPECT_EQ(std::string(ReplacingFile::temporaryName(String(target.c_str())).c_str()), target + ".tmp");
    ASSERT_TRUE(replace(target, "first"));
    EXPECT_EQ(readAll(target), "first");
    // A stale temporary file from an earlier run must neither block the next replace nor end up in
    // the target.
    dir.write("s.ini.tmp", "left over from a crash");
    ASSERT_TRUE(replace(target, "second, longer"));
    EXPECT_EQ(readAll(target), "second, longer");
    EXPECT_FALSE(exists(target + ".tmp"));
}

TEST(ReplacingFile, AnyFailedStepKeepsTheOldFileAndDropsTheTemporaryOne)
{
    TempFolder dir;
    const std::string target = dir.file("s.ini");
    dir.write("s.ini", "old bytes");
    // Each listed step is failed in turn. Whichever one fails, the target keeps its old bytes and
    // no temporary file remains.
    const FileStep steps[] = {FileStep::Write, FileStep::Flush, FileStep::Move};
    for (FileStep step : steps) {
        // The write that fails is the second: the first half is already in.
        testsupport::FailingFileStep failing(step, step == FileStep::Write ? 1 : 0);
        EXPECT_FALSE(replace(target, "new bytes"));
        // Exactly one call was refused, so the failure came from the chosen step.
        EXPECT_EQ(failing.refused(), 1);
        EXPECT_EQ(readAll(target), "old bytes");
        EXPECT_FALSE(exists(target + ".tmp"));
    }

    // Abandoned without a commit, or committed twice.
    {
        // Destroying an opened file without a commit leaves the target untouched and removes the
        // temporary file.
        ReplacingFile file(String(target.c_str()));
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.file().write("x", 1));
    }
    EXPECT_EQ(readAll(target), "old bytes");
    EXPECT_FALSE(exists(target + ".tmp"));
    ReplacingFile twice(String(target.c_str()));
    EXPECT_FALSE(twice.commit());  // never opened
    ASSERT_TRUE(twice.open());
    EXPECT_TRUE(twice.commit());
    // A second commit fails. The first one already replaced the target with the empty temporary
    // file, so the target reads empty.
    EXPECT_FALSE(twice.commit());
    EXPECT_EQ(readAll(target), "");
}

TEST(ReplacingFile, AFolderThatCannotHoldTheTemporaryFileFailsTheOpen)
{
    TempFolder dir;
    dir.write("plain", "a file, no folder");
    // The target's parent is a plain file, so the temporary file cannot be made. Open fails,
    // commit then fails too, and the plain file keeps its bytes.
    ReplacingFile file(String(dir.file("plain/s.ini").c_str()));
    EXPECT_FALSE(file.open());
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readAll(dir.file("plain")), "a file, no folder");
}

TEST(ReplacingFile, AProcessKilledBeforeTheRenameLeavesTheOldFile)
{
    TempFolder dir;
    const std::string target = dir.file("s.ini");
    dir.write("s.ini", "old bytes");
    // The process is killed at the rename step, after the temporary file has been fully written.
    ASSERT_TRUE(testsupport::killedAtFileStep(FileStep::Move, [&] { replace(target, "new bytes"); }));
    EXPECT_EQ(readAll(target), "old bytes");
    // The complete temporary file stays behind, under its own name only.
    EXPECT_EQ(readAll(target + ".tmp"), "new bytes");
    // A later replace overwrites the leftover temporary file and leaves none after its rename.
    ASSERT_TRUE(replace(target, "newer"));
    EXPECT_EQ(readAll(target), "newer");
    EXPECT_FALSE(exists(target + ".tmp"));
}

} // namespace
