/*
 * Tests the thread wrapper, whose start runs the overridden run on a new thread, and the critical
 * section that guards shared data. Two CountingThread objects add to one counter under one lock.
 * The test waits on their done flags and reads the total under the lock.
 */
#include "engine/core/CriticalSection.h"
#include "engine/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CountingThread : public velmara::Thread {
public:
    void run() override
    {
        for (int i = 0; i < 1000; ++i) {
            lock->enter();
            ++*counter;
            lock->leave();
        }
        done = true;
    }
    // m_handle holds INVALID_HANDLE_VALUE until start creates the thread.
    bool hasHandle() const { return m_handle != platform::INVALID_HANDLE_VALUE; }

    velmara::CriticalSection* lock = nullptr;
    long* counter = nullptr;
    std::atomic<bool> done{false};
};

void waitFor(const std::atomic<bool>& flag)
{
    // Polls up to 5000 times at 1 ms, about five seconds, so a hung thread fails the test instead
    // of blocking it.
    for (int i = 0; i < 5000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, RunsItsBodyOnAThreadOfItsOwn)
{
    velmara::CriticalSection lock;
    lock.init();
    long counter = 0;
    CountingThread a, b;
    a.lock = b.lock = &lock;
    a.counter = b.counter = &counter;
    EXPECT_FALSE(a.hasHandle());
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    EXPECT_TRUE(a.hasHandle());
    waitFor(a.done);
    waitFor(b.done);
    lock.enter();
    // 2000 means neither thread lost an increment to the other.
    EXPECT_EQ(counter, 2000);
    lock.leave();
    lock.destroy();
}

TEST(Thread, EntryIgnoresANullObject)
{
    // threadEntry with a null object returns 0.
    EXPECT_EQ(velmara::Thread::threadEntry(nullptr), 0u);
}

TEST(CriticalSection, NestedEnterDoesNotDeadlockAndOthersWait)
{
    velmara::CriticalSection lock;
    lock.init();
    lock.enter();
    // The owner enters twice, and another thread must wait until both enters have matched leaves;
    // entered stays false after the first leave.
    lock.enter();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.enter();
        entered = true;
        lock.leave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.leave();
    other.join();
    EXPECT_TRUE(entered);
    lock.destroy();
}

} // namespace
