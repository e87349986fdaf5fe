/*
 * Checks the platform's timer calls against the standard clock. timeBeginPeriod and timeEndPeriod
 * refuse a period of 0 and accept 1. Sleep lasts at least its time while timeGetTime advances by
 * about as much. A signal that arrives mid-sleep does not cut the sleep short.
 */
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

TEST(Clock, PeriodRefusesZeroAndAcceptsOne)
{
    EXPECT_EQ(platform::timeBeginPeriod(0), platform::TIMERR_NOCANDO);
    EXPECT_EQ(platform::timeEndPeriod(0), platform::TIMERR_NOCANDO);
    EXPECT_EQ(platform::timeBeginPeriod(1), platform::TIMERR_NOERROR);
    EXPECT_EQ(platform::timeEndPeriod(1), platform::TIMERR_NOERROR);
}

TEST(Clock, SleepLastsAtLeastItsTimeAndTheClockFollows)
{
    const auto wallBefore = std::chrono::steady_clock::now();
    const uint32_t before = platform::timeGetTime();
    platform::Sleep(20);
    const uint32_t elapsed = platform::timeGetTime() - before;
    const auto wall = std::chrono::steady_clock::now() - wallBefore;
    EXPECT_GE(wall, std::chrono::milliseconds(20));
    EXPECT_GE(elapsed, 19u);  // the millisecond readings may straddle a tick
    EXPECT_LT(elapsed, 1000u);
}

void ignoreSignal(int) {}

TEST(Clock, SleepResumesAfterAnInterruptingSignal)
{
    // Zero flags leave SA_RESTART off, so a blocking call the signal lands in is interrupted
    // rather than restarted. The no-op handler keeps SIGUSR1 from ending the process.
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = ignoreSignal;
    sigaction(SIGUSR1, &action, &previous);
    const pthread_t sleeper = pthread_self();
    // The signal is sent 5 ms in, well inside the 40 ms sleep. The previous action is put back
    // once the interrupter has joined.
    std::thread interrupter([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pthread_kill(sleeper, SIGUSR1);
    });
    const auto before = std::chrono::steady_clock::now();
    platform::Sleep(40);
    const auto wall = std::chrono::steady_clock::now() - before;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(wall, std::chrono::milliseconds(40));
}

} // namespace
