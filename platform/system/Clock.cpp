// Monotonic milliseconds and sleeping, over clock_gettime and nanosleep.
#include "platform/system/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace platform {

// Always answers as if the period were taken, except for a period of 0, which is refused.
uint32_t timeBeginPeriod(uint32_t period)
{
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

uint32_t timeEndPeriod(uint32_t period)
{
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

uint32_t timeGetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The count is built in 64 bits and then cut to 32. For example, 5000000 s and 250000000 ns
    // give 5000000250 ms, and the cast keeps only the low 32 bits of that.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec left{};
    left.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    left.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // After an EINTR, nanosleep has written the time still remaining into left, so the retry
    // sleeps only the rest and not the whole span again.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace platform
