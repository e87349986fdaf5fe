// Processor counts and topology, from sysconf, /sys and /proc.
#pragma once

#include <cstdint>

namespace platform {

struct SYSTEM_INFO {
    uint16_t wProcessorArchitecture;
    uint16_t wReserved;
    uint32_t dwPageSize;
    void* lpMinimumApplicationAddress;
    void* lpMaximumApplicationAddress;
    uintptr_t dwActiveProcessorMask;
    uint32_t dwNumberOfProcessors;
    uint32_t dwProcessorType;
    uint32_t dwAllocationGranularity;
    uint16_t wProcessorLevel;
    uint16_t wProcessorRevision;
};

constexpr uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

// The online logical processors (at least 1) and the page size.
void GetSystemInfo(SYSTEM_INFO* info);

enum LOGICAL_PROCESSOR_RELATIONSHIP : uint32_t {
    RelationProcessorCore = 0,
    RelationNumaNode = 1,
    RelationCache = 2,
    RelationProcessorPackage = 3,
};

struct SYSTEM_LOGICAL_PROCESSOR_INFORMATION {
    uintptr_t ProcessorMask;
    LOGICAL_PROCESSOR_RELATIONSHIP Relationship;
    union {
        struct {
            uint8_t Flags;
        } ProcessorCore;
        uint64_t Reserved[2];
    };
};

using PFN_GetLogicalProcessorInformation =
    int (*)(SYSTEM_LOGICAL_PROCESSOR_INFORMATION* buffer, uint32_t* returnedLength);

// One RelationProcessorCore record per physical core (a distinct package and
// core id); the mask holds the core's logical processors below the mask's
// width. A null buffer or a length too small for all records fails with
// ERROR_INSUFFICIENT_BUFFER and the needed length; a system whose topology
// cannot be read fails with ERROR_FILE_NOT_FOUND.
int GetLogicalProcessorInformation(SYSTEM_LOGICAL_PROCESSOR_INFORMATION* buffer,
    uint32_t* returnedLength);

// Reads /sys and /proc below root instead of "/", so a test can lay out a
// machine of its own; null restores "/".
void setSystemInfoRootForTesting(const char* root);

} // namespace platform
