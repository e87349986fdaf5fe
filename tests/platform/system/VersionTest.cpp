/*
 * Checks that GetVersionExA reports version 10.0 on the NT platform only once the record's size
 * field is set, and that the last error code is kept separately for each thread.
 */
#include "platform/system/LastError.h"
#include "platform/system/Version.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Version, ReportsOneCurrentVersionAndRefusesBadRecords)
{
    platform::OSVERSIONINFOA info{};
    // A record whose size field is zero is refused with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(platform::GetVersionExA(&info), 0);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(platform::GetVersionExA(nullptr), 0);

    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_EQ(platform::GetVersionExA(&info), 1);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
}

TEST(LastError, IsKeptPerThread)
{
    platform::SetLastError(183);
    uint32_t other = 1;
    // A new thread starts at ERROR_SUCCESS, and its read leaves this thread's code of 183
    // untouched.
    std::thread([&] { other = platform::GetLastError(); }).join();
    EXPECT_EQ(other, platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::GetLastError(), 183u);
}

} // namespace
