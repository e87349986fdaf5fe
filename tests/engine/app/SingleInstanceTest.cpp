/*
 * Tests ensureSingleInstance, which gives the first process that calls it with a name a mutex and
 * gives a later caller the holder's pid instead. OtherInstance forks a child that calls the guard
 * and sends back over a pipe whether it got the mutex and which pid it saw. The child then waits
 * in pause, so its mutex stays held until kill. Names carry this process's pid so that parallel
 * runs use separate mutexes.
 */
#include "engine/app/SingleInstance.h"
#include "platform/system/Handle.h"
#include "platform/system/Mutex.h"
#include "platform/system/Process.h"
#include "platform/system/ProcessSnapshot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A name no other test program uses, so that parallel runs do not meet.
velmara::String guardName(const char* tag)
{
    char text[64];
    std::snprintf(text, sizeof(text), "guard%s%u", tag, static_cast<unsigned>(getpid()));
    return velmara::String(text);
}

// Another instance of the program: a child that runs the guard, reports what
// it found and then lives until it is killed.
class OtherInstance {
public:
    explicit OtherInstance(const velmara::String& name)
    {
        int report[2];
        if (pipe(report) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            velmara::app::SingleInstance guard = velmara::app::ensureSingleInstance(name);
            // Two words cross the pipe: 1 if the child got a mutex, and the pid the guard
            // reported.
            uint32_t found[2] = {guard.mutex ? 1u : 0u, guard.otherPid};
            if (write(report[1], found, sizeof(found)) != sizeof(found))
                _exit(2);
            pause();
            _exit(0);
        }
        close(report[1]);
        uint32_t found[2] = {0, 0};
        // A short read leaves the defaults false and 0, which the tests' assertions then reject.
        if (read(report[0], found, sizeof(found)) == sizeof(found)) {
            ownsMutex_ = found[0] != 0;
            otherPid_ = found[1];
        }
        close(report[0]);
    }

    ~OtherInstance() { kill(); }

    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            // waitpid returns only after the child has exited, so its mutex is gone before the
            // test calls the guard again; setting pid_ to -1 makes the destructor's call do
            // nothing.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid() const { return pid_; }
    bool ownsMutex() const { return ownsMutex_; }
    uint32_t otherPid() const { return otherPid_; }

private:
    pid_t pid_ = -1;
    bool ownsMutex_ = false;
    uint32_t otherPid_ = 0;
};

TEST(SingleInstance, RefusesASecondInstanceWhileTheFirstLives)
{
    velmara::String name = guardName("a");
    OtherInstance first(name);
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(first.ownsMutex());
    EXPECT_EQ(first.otherPid(), 0u);

    velmara::app::SingleInstance second = velmara::app::ensureSingleInstance(name);
    EXPECT_EQ(second.mutex, nullptr);
    EXPECT_EQ(second.otherPid, static_cast<uint32_t>(first.pid()));

    // The mutex carries the first's pid in eight upper-case hex digits.
    char text[64];
    // For example, a first pid of 4660 gives the suffix _0x00001234.
    std::snprintf(text, sizeof(text), "%s_0x%08X", name.c_str(), static_cast<unsigned>(first.pid()));
    // Each byte is widened to one UTF-16 unit, which works because the name holds only ASCII
    // letters, digits and underscores.
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    platform::HANDLE mutex = platform::OpenMutexW(platform::MUTEX_ALL_ACCESS, 0, wide.c_str());
    EXPECT_NE(mutex, nullptr);
    platform::CloseHandle(mutex);
    EXPECT_EQ(velmara::app::findRunningInstance(wide.c_str()), 0u);
}

TEST(SingleInstance, AllowsANewInstanceAfterTheFirstWasKilled)
{
    velmara::String name = guardName("b");
    OtherInstance first(name);
    ASSERT_TRUE(first.ownsMutex());
    // Once the child is killed, its hold ends and the name is free again.
    first.kill();

    velmara::app::SingleInstance mine = velmara::app::ensureSingleInstance(name);
    ASSERT_NE(mine.mutex, nullptr);
    EXPECT_EQ(mine.otherPid, 0u);

    // Now this process is the one a later start finds.
    OtherInstance later(name);
    EXPECT_FALSE(later.ownsMutex());
    EXPECT_EQ(later.otherPid(), platform::GetCurrentProcessId());
    later.kill();

    // Closing the handle gives up the name, so the next child becomes the holder.
    EXPECT_EQ(platform::CloseHandle(mine.mutex), 1);
    OtherInstance afterClose(name);
    EXPECT_TRUE(afterClose.ownsMutex());
}

TEST(SingleInstance, EmptyNameMakesNoMutex)
{
    velmara::app::SingleInstance guard = velmara::app::ensureSingleInstance(velmara::String());
    EXPECT_EQ(guard.mutex, nullptr);
    EXPECT_EQ(guard.otherPid, 0u);
}

TEST(SingleInstance, LongNamesAreCutNotOverrun)
{
    char text[400];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(getpid()));
    // The pid prefix keeps the name unique to this run, and the 380 extra characters make it long
    // enough that the guard must cut it. A second call from the same process must then reach the
    // same mutex and report this pid.
    std::string longName = std::string(text) + std::string(380, 'n');
    velmara::app::SingleInstance guard = velmara::app::ensureSingleInstance(velmara::String(longName.c_str()));
    ASSERT_NE(guard.mutex, nullptr);
    EXPECT_EQ(velmara::app::ensureSingleInstance(velmara::String(longName.c_str())).otherPid,
              platform::GetCurrentProcessId());
    platform::CloseHandle(guard.mutex);
}

} // namespace
