// The millisecond clock and sleep the engine's timing runs on.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t TIMERR_NOERROR = 0;
constexpr uint32_t TIMERR_NOCANDO = 97;

// The scheduler already wakes sleepers within about a millisecond, so the
// period calls only check their argument; they never change timing.
uint32_t timeBeginPeriod(uint32_t period);
uint32_t timeEndPeriod(uint32_t period);

// Milliseconds of the monotonic clock; wraps after about 49.7 days, so
// callers subtract two readings in unsigned arithmetic.
uint32_t timeGetTime();

// Blocks the calling thread for at least the given milliseconds, also when
// a signal interrupts the wait. 0 only yields the processor.
void Sleep(uint32_t milliseconds);

} // namespace platform
