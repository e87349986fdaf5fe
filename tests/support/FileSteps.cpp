// The step hooks of the disk failure helpers.
#include "tests/support/FileSteps.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

platform::FileStep g_failingStep = platform::FileStep::Write;
int g_passing = 0;
int g_refusing = -1;  // below 0: all
int g_refused = 0;

// Steps of other kinds pass. Of the chosen kind, the first g_passing pass; later calls are refused
// and counted until g_refused reaches g_refusing, after which all pass. For example, passing 2 and
// refusing 1: calls 1 and 2 pass, 3 is refused, 4 onwards pass.
bool failAfterPassing(platform::FileStep step)
{
    if (step != g_failingStep)
        return true;
    if (g_passing > 0) {
        --g_passing;
        return true;
    }
    if (g_refusing >= 0 && g_refused >= g_refusing)
        return true;
    ++g_refused;
    return false;
}

int g_stepsLeft = 0;
bool g_stopped = false;

// Counts steps of any kind. Once g_stepsLeft is 0, every later step is refused.
bool passUntilStopped(platform::FileStep)
{
    if (g_stepsLeft > 0) {
        --g_stepsLeft;
        return true;
    }
    g_stopped = true;
    return false;
}

platform::FileStep g_stopStep = platform::FileStep::Move;
int g_stopPipe = -1;

// Tells the parent where the child stands, then waits for its end.
bool stopHere(platform::FileStep step)
{
    // At the chosen step the child writes 's' and then sleeps in pause forever, so the step never
    // runs and the parent's SIGKILL ends it.
    if (step != g_stopStep)
        return true;
    const char mark = 's';
    // If the mark cannot be written, the child exits and the parent's read sees end of file.
    if (::write(g_stopPipe, &mark, 1) != 1)
        _exit(2);
    for (;;)
        ::pause();
}

} // namespace

FailingFileStep::FailingFileStep(platform::FileStep step, int passing, int refusing)
{
    // Every counter is reset, so counts from an earlier object do not carry over.
    g_failingStep = step;
    g_passing = passing;
    g_refusing = refusing;
    g_refused = 0;
    platform::setFileStepHook(failAfterPassing);
}

FailingFileStep::~FailingFileStep()
{
    platform::setFileStepHook(nullptr);
}

int FailingFileStep::refused() const
{
    return g_refused;
}

StoppedDisk::StoppedDisk(int passing)
{
    g_stepsLeft = passing;
    g_stopped = false;
    platform::setFileStepHook(passUntilStopped);
}

StoppedDisk::~StoppedDisk()
{
    platform::setFileStepHook(nullptr);
}

bool StoppedDisk::stopped() const
{
    return g_stopped;
}

bool killedAtFileStep(platform::FileStep step, const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // Buffered stdio output is flushed before fork so neither process writes it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        g_stopStep = step;
        g_stopPipe = fds[1];
        platform::setFileStepHook(stopHere);
        work();
        _exit(0);  // no exit handlers: the parent's state is not the child's to tear down
    }
    ::close(fds[1]);
    char mark = 0;
    // Blocks until the child marks the step, or until its exit closes the pipe.
    const bool reached = ::read(fds[0], &mark, 1) == 1;
    ::close(fds[0]);
    if (reached)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only when the mark came and the child died of this SIGKILL; a child that exited or died
    // otherwise gives false.
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testsupport
