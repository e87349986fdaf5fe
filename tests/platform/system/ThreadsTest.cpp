/*
 * Tests the thread and critical-section calls in Threads.h. A thread runs a plain DWORD(void*)
 * routine whose return value becomes its exit code. Its handle can be waited on once and queried
 * for that code, and closing the handle does not stop the thread. A critical section is expected
 * to let its owner enter again, to need one leave for each enter, to shut out other threads
 * meanwhile, and to ignore use after DeleteCriticalSection.
 */
#include "platform/system/LastError.h"
#include "platform/system/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace platform;

// Bumps the shared counter and returns 42, so the test can check the exit code.
DWORD addOne(void* parameter)
{
    ++*static_cast<std::atomic<int>*>(parameter);
    return 42;
}

TEST(Threads, RunsTheRoutineAndReportsItsExitCode)
{
    std::atomic<int> value{0};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, addOne, &value, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(value, 1);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // Waiting again on a thread that has finished gives WAIT_FAILED rather than WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_FAILED);  // already ended
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, ClosingTheHandleLeavesTheThreadRunning)
{
    std::atomic<int> value{0};
    // A 64 KiB stack size and a null id pointer are both accepted.
    HANDLE thread = CreateThread(nullptr, 64 * 1024, addOne, &value, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // Once the handle is closed, nothing can wait on the thread, so the test polls for up to about
    // two seconds instead.
    for (int i = 0; i < 2000 && value == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(value, 1);
}

TEST(Threads, RefusesWhatItCannotDo)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    // Creation flags of 4 are refused, and the call sets ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateThread(nullptr, 0, addOne, nullptr, 4 /* suspended */, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, INFINITE), WAIT_FAILED);
    DWORD code;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
}

TEST(CriticalSections, AreReentrantAndExcludeOtherThreads)
{
    CRITICAL_SECTION section;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
    EXPECT_EQ(section.spinCount, 4000u);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the owner may enter again

    bool otherGotIt = true;
    // TryEnter from another thread must fail while this thread holds the section; join() makes the
    // result visible before the check.
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);

    LeaveCriticalSection(&section);
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);  // still held once

    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        if (otherGotIt)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);

    // A deleted or never set-up section is ignored rather than crashing.
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(TryEnterCriticalSection(&section));
    EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(nullptr, 1));
}

TEST(CriticalSections, SerialiseCountersAcrossThreads)
{
    CRITICAL_SECTION section;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            ++counter;
            LeaveCriticalSection(&section);
        }
    };
    // Three threads each make 20000 locked increments, so the total must be 60000; a lost update
    // would show as a smaller count.
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 60000);
    DeleteCriticalSection(&section);
}

} // namespace
