/*
 * Tests processor counting against a fake sysfs tree that is written under a temporary directory
 * and handed to the platform layer as its root. The physical core count goes through an entry
 * point fetched from the library table. Hiding that entry point, or freeing the table, makes
 * getProcessorCount fall back to the logical count.
 */
#include "engine/app/Libraries.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Processor.h"
#include "platform/system/Library.h"
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Lays out a machine of two cores with two threads each under a temporary root.
class ProcessorCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmara-cores-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's
        // path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (int n = 0; n < 4; ++n) {
            const std::string dir = root_ + "/sys/devices/system/cpu/cpu" + std::to_string(n) + "/topology/";
            std::filesystem::create_directories(dir);
            write(dir + "physical_package_id", "0\n");
            // A core_id of n / 2 pairs cpu0 with cpu1 and cpu2 with cpu3 inside package 0, which
            // gives two physical cores over four logical ones.
            write(dir + "core_id", std::to_string(n / 2) + "\n");
        }
        platform::setSystemInfoRootForTesting(root_.c_str());
        velmara::app::readOsVersion();
    }
    void TearDown() override
    {
        velmara::app::freeLibraries();
        platform::restoreHiddenLibraries();
        platform::setSystemInfoRootForTesting(nullptr);
        std::filesystem::remove_all(root_);
    }
    static void write(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "w");
        // On failure the ASSERT returns from write early, so fputs never gets a null file.
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    std::string root_;
};

TEST_F(ProcessorCount, PhysicalCoresWhenTheSystemTells)
{
    EXPECT_EQ(velmara::getPhysicalCoreCount(), 2u);
    EXPECT_EQ(velmara::getProcessorCount(), 2u);
}

TEST_F(ProcessorCount, LogicalCountWithoutTheQuery)
{
    ASSERT_TRUE(platform::hideEntryPoint("kernel32", "GetLogicalProcessorInformation"));
    EXPECT_EQ(velmara::getPhysicalCoreCount(), 0u);
    EXPECT_EQ(velmara::getProcessorCount(), velmara::getLogicalProcessorCount());
}

TEST_F(ProcessorCount, StartUpAndShutdown)
{
    velmara::app::freeLibraries();
    // Freeing the table and zeroing the count make initSystem build both again instead of finding
    // them already set.
    velmara::g_processorCount = 0;
    velmara::initSystem();
    EXPECT_NE(velmara::app::g_libraries, nullptr);
    EXPECT_EQ(velmara::g_processorCount, 2u);
#if defined(__x86_64__)
    EXPECT_NE(velmara::g_cpuFeatures & velmara::kCpuSSE2, 0u);
#endif
    velmara::shutdownSystem();
    EXPECT_EQ(velmara::app::g_libraries, nullptr);
    // Outside the library table's life the count falls back as well.
    EXPECT_EQ(velmara::getProcessorCount(), velmara::getLogicalProcessorCount());
}

} // namespace
