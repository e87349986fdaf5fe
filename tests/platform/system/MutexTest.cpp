/*
 * Tests named mutexes shared between processes, and the process snapshot. MutexChild forks a
 * helper that creates a mutex and reports whether it became the owner, so the parent can check
 * that the name exists while its creator lives and vanishes once the creator is killed or the
 * creating handle is closed. LockFolder points XDG_RUNTIME_DIR at a temporary folder for one test,
 * so the lock files behind the mutexes can be counted: a dead creator's file lingers until the
 * next CreateMutexW sweeps it, and creators racing that sweep each keep their own. The last test
 * walks a snapshot and finds both this process and a MutexChild.
 */
#include "platform/system/Handle.h"
#include "platform/system/LastError.h"
#include "platform/system/Mutex.h"
#include "platform/system/Process.h"
#include "platform/system/ProcessSnapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Appends this process's id so that test runs in separate processes do not share mutexes, widening
// each ASCII byte to one char16_t; tag kill in process 4242 gives velmaratest_kill_4242.
std::u16string uniqueName(const char* tag)
{
    char text[64];
    std::snprintf(text, sizeof(text), "velmaratest_%s_%u", tag, static_cast<unsigned>(getpid()));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// A child process that creates the named mutex, reports whether it owns it,
// and then lives until it is killed or its command pipe closes.
class MutexChild {
public:
    // The parent blocks on the one-byte report until the child has created its mutex, so when the
    // constructor returns the mutex exists or the child has failed. Each side closes the pipe ends
    // it does not use, and the child loops on the command pipe until it reads end of file or is
    // killed, holding the mutex until then.
    explicit MutexChild(const std::u16string& name)
    {
        int report[2];
        int command[2];
        if (pipe(report) != 0 || pipe(command) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            close(command[1]);
            platform::HANDLE mutex = platform::CreateMutexW(nullptr, 1, name.c_str());
            // The child owns the mutex only if creation succeeded and found no existing one, and
            // it reports that as '1' or '0'.
            char owned = mutex && platform::GetLastError() != platform::ERROR_ALREADY_EXISTS ? '1' : '0';
            if (write(report[1], &owned, 1) != 1)
                _exit(2);
            char c;
            while (read(command[0], &c, 1) > 0) {
            }
            // _exit rather than exit, so the forked copy of the test runner runs no exit handlers
            // and flushes none of the parent's buffered output.
            _exit(0);
        }
        close(report[1]);
        close(command[0]);
        commandFd_ = command[1];
        char owned = 0;
        // If the child dies before writing, read returns 0 and owned_ stays false.
        if (read(report[0], &owned, 1) == 1)
            owned_ = owned == '1';
        close(report[0]);
    }

    ~MutexChild() { kill(SIGKILL); }

    bool owned() const { return owned_; }
    pid_t pid() const { return pid_; }

    // Waits for the signalled child, so it is fully gone before the caller checks the mutex;
    // closing the command pipe and setting pid_ to -1 make a second call, such as the
    // destructor's, do nothing.
    void kill(int signal)
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        close(commandFd_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int commandFd_ = -1;
    bool owned_ = false;
};

TEST(Mutex, ExistsExactlyWhileItsCreatorLives)
{
    std::u16string name = uniqueName("kill");
    // With no creator alive, opening fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str()), nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_FILE_NOT_FOUND);

    MutexChild child(name);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(child.owned());

    platform::HANDLE opened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(platform::CloseHandle(opened), 1);

    // Creating it again opens the existing one without taking it over.
    platform::HANDLE second = platform::CreateMutexW(nullptr, 1, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(platform::CloseHandle(second), 1);
    opened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str());
    EXPECT_NE(opened, nullptr);
    platform::CloseHandle(opened);

    // A killed creator leaves its file behind, but no live mutex.
    child.kill(SIGKILL);
    // The child was reaped inside kill, so the name no longer opens although its file may remain;
    // creating it here then gives ERROR_SUCCESS, a fresh mutex, and closing that handle ends the
    // name again.
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str()), nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_FILE_NOT_FOUND);

    platform::HANDLE mine = platform::CreateMutexW(nullptr, 1, name.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::CloseHandle(mine), 1);
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str()), nullptr);
}

TEST(Mutex, ClosingTheCreatingHandleEndsItInThisProcess)
{
    std::u16string name = uniqueName("close");
    platform::HANDLE mutex = platform::CreateMutexW(nullptr, 1, name.c_str());
    ASSERT_NE(mutex, nullptr);
    platform::HANDLE opened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(platform::CloseHandle(opened), 1);
    EXPECT_EQ(platform::CloseHandle(mutex), 1);
    // Closing the creating handle ends the name even though this process made it.
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name.c_str()), nullptr);
    // A closed handle is refused, not reused.
    EXPECT_EQ(platform::CloseHandle(mutex), 0);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);
}

TEST(Mutex, NamesAreExactAndAnyCharacterIsSafe)
{
    // The two tags differ only in case and must not match; the odd name mixes slashes, a
    // parent-directory step, a space and non-ASCII characters, yet reopening by the same text must
    // find the same mutex.
    std::u16string name = uniqueName("Case");
    std::u16string lower = uniqueName("case");
    std::u16string odd = name + u"/../ \u00e9\u4e2d\\";
    std::u16string longName = name + std::u16string(300, u'\u00e9');

    platform::HANDLE a = platform::CreateMutexW(nullptr, 1, name.c_str());
    platform::HANDLE b = platform::CreateMutexW(nullptr, 1, odd.c_str());
    platform::HANDLE c = platform::CreateMutexW(nullptr, 1, longName.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    // GetLastError reflects only the last creation, the one with the long name.
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, lower.c_str()), nullptr);
    platform::HANDLE reopened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, odd.c_str());
    EXPECT_NE(reopened, nullptr);
    platform::CloseHandle(reopened);
    platform::CloseHandle(a);
    platform::CloseHandle(b);
    platform::CloseHandle(c);

    // Empty and null names never open anything, while a null name is accepted for creation and
    // gives an unnamed mutex.
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, u""), nullptr);
    EXPECT_EQ(platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, nullptr), nullptr);
    platform::HANDLE unnamed = platform::CreateMutexW(nullptr, 1, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(platform::CloseHandle(unnamed), 1);
}

// The lock files of one folder of our own, for the length of a test.
class LockFolder {
public:
    // Saves XDG_RUNTIME_DIR, or that it was unset, and points it at a fresh temporary folder where
    // the lock files then appear; children forked later inherit it. The destructor restores
    // exactly the saved state.
    LockFolder()
    {
        const char* saved = std::getenv("XDG_RUNTIME_DIR");
        hadSaved_ = saved != nullptr;
        if (hadSaved_)
            saved_ = saved;
        setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    ~LockFolder()
    {
        if (hadSaved_)
            setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Counts every entry in the folder, whether or not a mutex made it.
    unsigned fileCount() const
    {
        unsigned count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            (void)entry;
            ++count;
        }
        return count;
    }
    void write(const std::string& name) const { folder_.write(name, ""); }
    bool holds(const std::string& name) const { return std::filesystem::exists(folder_.file(name)); }

private:
    testsupport::TempFolder folder_;
    std::string saved_;
    bool hadSaved_ = false;
};

TEST(Mutex, TheNextCreationRemovesTheFilesOfKilledCreatorsOnly)
{
    LockFolder locks;
    std::u16string live = uniqueName("live");
    MutexChild holder(live);
    ASSERT_TRUE(holder.owned());
    // A killed creator's file stays until the next creation, which removes
    // it: the files of many crashes do not pile up.
    for (int i = 0; i < 3; ++i) {
        // Worked count: the live holder has one file; killed child a adds a second that lingers;
        // creating child b sweeps a's file and adds its own, so the count stays 2 after every
        // round.
        MutexChild killed(uniqueName("dead") + static_cast<char16_t>(u'a' + i));
        ASSERT_TRUE(killed.owned());
        killed.kill(SIGKILL);
        EXPECT_EQ(locks.fileCount(), 2u) << i;
    }
    // A file that belongs to no mutex, which the sweep must leave in place.
    locks.write("other-program.lock");

    // This creation sweeps the last killed child's file, leaving the holder's, this one's and
    // other-program.lock: three files. The holder's mutex must still open and must not be created
    // anew.
    platform::HANDLE mine = platform::CreateMutexW(nullptr, 1, uniqueName("next").c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_SUCCESS);
    // The live holder's file and this one's, and a file of no mutex.
    EXPECT_EQ(locks.fileCount(), 3u);
    EXPECT_TRUE(locks.holds("other-program.lock"));
    platform::HANDLE opened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, live.c_str());
    EXPECT_NE(opened, nullptr);
    platform::CloseHandle(opened);
    platform::HANDLE second = platform::CreateMutexW(nullptr, 1, live.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_ALREADY_EXISTS);
    platform::CloseHandle(second);
    EXPECT_EQ(platform::CloseHandle(mine), 1);
    holder.kill(SIGKILL);
}

TEST(Mutex, CreatorsRacingTheRemovalOfDeadFilesEachOwnTheirOwn)
{
    LockFolder locks;
    // Many processes create and drop mutexes at once, each sweeping the
    // folder; none may lose its own mutex to another's sweep.
    constexpr int kProcesses = 6;
    pid_t children[kProcesses];
    // Each child uses its own name, suffixed a to f, for 40 rounds of create, open and close, and
    // exits with 1, 2 or 3 to show which step failed. Every round expects ERROR_SUCCESS, so the
    // previous round's close must have ended the mutex even while other processes sweep the
    // folder.
    for (int p = 0; p < kProcesses; ++p) {
        children[p] = fork();
        if (children[p] == 0) {
            for (int round = 0; round < 40; ++round) {
                char16_t name[32];
                std::u16string text = uniqueName("race") + static_cast<char16_t>(u'a' + p);
                std::copy(text.begin(), text.end(), name);
                name[text.size()] = 0;
                platform::HANDLE mutex = platform::CreateMutexW(nullptr, 1, name);
                if (!mutex)
                    _exit(1);
                if (platform::GetLastError() != platform::ERROR_SUCCESS)
                    _exit(3);
                platform::HANDLE opened = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, name);
                if (!opened)
                    _exit(2);
                platform::CloseHandle(opened);
                platform::CloseHandle(mutex);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // With every handle closed and every child exited normally, no lock file may remain.
    EXPECT_EQ(locks.fileCount(), 0u);
}

TEST(Process, SnapshotListsThisProcessAndItsChild)
{
    std::u16string name = uniqueName("snap");
    MutexChild child(name);
    ASSERT_GT(child.pid(), 0);

    platform::HANDLE snapshot = platform::CreateToolhelp32Snapshot(platform::TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, nullptr);
    platform::PROCESSENTRY32 entry{};
    EXPECT_EQ(platform::Process32First(snapshot, &entry), 0);  // size not set
    // Once dwSize holds the struct size the walk runs; each entry has a nonzero id, and the
    // child's entry names this process as its parent.
    entry.dwSize = sizeof(entry);
    bool foundSelf = false;
    bool foundChild = false;
    unsigned count = 0;
    for (platform::BOOL more = platform::Process32First(snapshot, &entry); more;
         more = platform::Process32Next(snapshot, &entry)) {
        ++count;
        EXPECT_NE(entry.th32ProcessID, 0u);
        if (entry.th32ProcessID == platform::GetCurrentProcessId())
            foundSelf = true;
        if (entry.th32ProcessID == static_cast<platform::DWORD>(child.pid())) {
            foundChild = true;
            EXPECT_EQ(entry.th32ParentProcessID, platform::GetCurrentProcessId());
        }
    }
    EXPECT_GE(count, 2u);
    EXPECT_TRUE(foundSelf);
    EXPECT_TRUE(foundChild);
    // The walk stays at its end until it is restarted.
    EXPECT_EQ(platform::Process32Next(snapshot, &entry), 0);
    // Process32First restarts the walk; after CloseHandle the snapshot is refused with
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(platform::Process32First(snapshot, &entry), 1);
    EXPECT_EQ(platform::CloseHandle(snapshot), 1);
    EXPECT_EQ(platform::Process32Next(snapshot, &entry), 0);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);

    // The flag value 0x8 alone gives no snapshot.
    EXPECT_EQ(platform::CreateToolhelp32Snapshot(0x8, 0), nullptr);
}

} // namespace
