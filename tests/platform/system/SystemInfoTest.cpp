/*
 * Tests the system-information calls over a fake file tree. FakeMachine creates a temporary root,
 * points the code at it with setSystemInfoRootForTesting, writes sysfs or /proc/cpuinfo files
 * beneath it, and clears the root and the tree afterwards. query() uses two calls: the first
 * passes a null buffer to learn the needed length, and the second fills a vector of that many
 * records. Each core record collects its logical processors in a bit mask, and Flags is 1 when a
 * core has more than one of them.
 */
#include "platform/system/LastError.h"
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A machine laid out under a temporary root, removed afterwards.
class FakeMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the folder it
        // created.
        char pattern[] = "/tmp/velmara-sysinfo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        platform::setSystemInfoRootForTesting(root_.c_str());
    }
    void TearDown() override
    {
        // The root is cleared before the folder is removed, so no later call reads files under a
        // root that no longer exists.
        platform::setSystemInfoRootForTesting(nullptr);
        fs::remove_all(root_);
    }
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(root_ + path).parent_path());
        FILE* file = std::fopen((root_ + path).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    void cpu(int n, int package, int core)
    {
        // Logical CPU n gets its package id and core id files in its own sysfs topology folder.
        const std::string dir = "/sys/devices/system/cpu/cpu" + std::to_string(n) + "/topology/";
        write(dir + "physical_package_id", std::to_string(package) + "\n");
        write(dir + "core_id", std::to_string(core) + "\n");
    }
    std::vector<platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION> query()
    {
        uint32_t length = 0;
        // With a null buffer the call must fail with ERROR_INSUFFICIENT_BUFFER and set length to
        // the number of bytes needed.
        EXPECT_EQ(platform::GetLogicalProcessorInformation(nullptr, &length), 0);
        EXPECT_EQ(platform::GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
        std::vector<platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records(
            length / sizeof(platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        if (!records.empty()) {
            EXPECT_EQ(platform::GetLogicalProcessorInformation(records.data(), &length), 1);
        }
        return records;
    }

    std::string root_;
};

TEST_F(FakeMachine, SharedCoresCountOnce)
{
    // Two packages, two cores each, two threads per core.
    for (int n = 0; n < 8; ++n)
        cpu(n, n / 4, (n / 2) % 2);
    write("/sys/devices/system/cpu/cpufreq/policy0", "x");
    const auto records = query();
    // CPUs 0 to 7 go to package n/4 and core (n/2)%2, so CPUs pair up on cores as 0-1, 2-3, 4-5
    // and 6-7. That gives four records: the first has mask 0x3 and the last has mask 0xC0, for
    // CPUs 6 and 7.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Relationship, platform::RelationProcessorCore);
    EXPECT_EQ(records[0].ProcessorMask, 0x3u);
    EXPECT_EQ(records[3].ProcessorMask, 0xC0u);
    // Flags is 1 because each core here has two logical processors.
    EXPECT_EQ(records[0].ProcessorCore.Flags, 1);

    // A buffer one record short is refused with the needed length.
    uint32_t length = sizeof(platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION) * 3;
    std::vector<platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION> small(3);
    EXPECT_EQ(platform::GetLogicalProcessorInformation(small.data(), &length), 0);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
    // On refusal, the full requirement of four records is written back into length.
    EXPECT_EQ(length, sizeof(platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION) * 4);
}

TEST_F(FakeMachine, CpuInfoWhenSysIsMissing)
{
    // With no sysfs topology, the cpuinfo file is read instead. Processors 0 and 1 share core 0
    // and processor 2 is alone on core 1, so there are two records; the second has mask 0x4 and
    // Flags 0.
    write("/proc/cpuinfo",
        "processor\t: 0\nphysical id\t: 0\ncore id\t\t: 0\n\n"
        "processor\t: 1\nphysical id\t: 0\ncore id\t\t: 0\n\n"
        "processor\t: 2\nphysical id\t: 0\ncore id\t\t: 1\n\n");
    const auto records = query();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].ProcessorMask, 0x4u);
    EXPECT_EQ(records[1].ProcessorCore.Flags, 0);
}

TEST_F(FakeMachine, NoTopologyFails)
{
    uint32_t length = 0;
    EXPECT_EQ(platform::GetLogicalProcessorInformation(nullptr, &length), 0);
    // With neither source under the root, the error is ERROR_FILE_NOT_FOUND rather than a
    // buffer-size error.
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_FILE_NOT_FOUND);
}

TEST(SystemInfo, LogicalCountMatchesTheSystem)
{
    platform::SYSTEM_INFO info;
    platform::GetSystemInfo(&info);
    // This test uses no fixture and so reads the real machine; its count must equal sysconf's
    // count of online processors.
    EXPECT_EQ(info.dwNumberOfProcessors, uint32_t(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GT(info.dwPageSize, 0u);
}

} // namespace
