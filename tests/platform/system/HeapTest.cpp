#include "platform/system/Heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

long residentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kilobytes = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kilobytes;
}

// Blocks of a megabyte freed between small blocks still in use stay
// resident, as a level's pictures do between what the next screen keeps;
// released, at least three quarters of them leave the resident set.
TEST(Heap, FreedBlocksBetweenBlocksInUseLeaveTheResidentSetWhenReleased)
{
    if (kSanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator holds freed blocks in its own quarantine";
    // Blocks of this size from the allocator's arenas, as the game's
    // pictures and sounds come once it has freed its first large block,
    // and nothing given back on its own when they are freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    constexpr int kBlocks = 64;
    constexpr size_t kSize = 1u << 20;
    std::vector<void*> blocks;
    std::vector<void*> kept;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kSize));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kSize);
        kept.push_back(std::malloc(64));
    }
    for (void* block : blocks)
        std::free(block);
    const long freed = residentKilobytes();
    platform::releaseFreeHeapMemory();
    const long released = residentKilobytes();
    for (void* block : kept)
        std::free(block);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    ASSERT_GT(freed, long(kBlocks) * 1024 * 3 / 4);
    EXPECT_LT(released, freed - long(kBlocks) * 1024 * 3 / 4) << "resident: " << freed << " kB freed, " << released
                                                               << " kB released";
}

} // namespace
