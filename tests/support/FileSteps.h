// Disk failures on demand, through the file layer's step hook: a disk that
// fills up at the Nth write, a flush or rename that fails, a file that
// cannot be mapped, or a process stopped at a step and killed there, as a
// crash would leave it.
#pragma once

#include "platform/system/Files.h"

#include <functional>

namespace testsupport {

// While it lives, the first `passing` calls of the step succeed and every
// later one is refused (a full disk stays full), or only the next
// `refusing` ones (a file another program holds for a while). One at a
// time.
class FailingFileStep {
public:
    FailingFileStep(platform::FileStep step, int passing, int refusing = -1);
    ~FailingFileStep();

    FailingFileStep(const FailingFileStep&) = delete;
    FailingFileStep& operator=(const FailingFileStep&) = delete;

    // How many calls of the step were refused so far.
    int refused() const;
};

// While it lives, the first `passing` file steps of any kind succeed and
// every later one is refused, as if the process had stopped there: what is
// on the disk then is what a crash after that many steps leaves (the
// refused write stores half its bytes, like a write cut off). One at a
// time, not together with FailingFileStep.
class StoppedDisk {
public:
    explicit StoppedDisk(int passing);
    ~StoppedDisk();

    StoppedDisk(const StoppedDisk&) = delete;
    StoppedDisk& operator=(const StoppedDisk&) = delete;

    // Whether some step came after the stop, i.e. the work was cut short.
    bool stopped() const;
};

// Runs work in a child process that is killed (SIGKILL) as soon as it
// reaches the step, before the step happens. True when it was killed
// there; false when the child ended without reaching the step.
bool killedAtFileStep(platform::FileStep step, const std::function<void()>& work);

} // namespace testsupport
