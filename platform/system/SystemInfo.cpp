// Processor topology: /sys/devices/system/cpu, else /proc/cpuinfo.
#include "platform/system/SystemInfo.h"

#include "platform/system/LastError.h"
#include "platform/system/Library.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace platform {

namespace {

// Prefix for every /sys and /proc path. Empty means the real files are read.
std::string g_root;

// (package id, core id) -> mask of its logical processors.
using CoreMap = std::map<std::pair<long, long>, uintptr_t>;

constexpr unsigned kMaskBits = sizeof(uintptr_t) * 8;

// A processor at or beyond the mask width maps to 0 and adds no bit. Its core still gets an entry,
// with mask 0 when all of the core's processors are out of range.
uintptr_t bitOf(long processor)
{
    return processor >= 0 && processor < long(kMaskBits) ? uintptr_t(1) << processor : 0;
}

bool readNumber(const std::string& path, long* value)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    const bool ok = std::fscanf(file, "%ld", value) == 1;
    std::fclose(file);
    return ok;
}

// Files each cpuN processor under its package and core id. Returns false when no processor's
// topology could be read, which sends the caller on to /proc/cpuinfo.
bool readSysTopology(CoreMap* cores)
{
    const std::string base = g_root + "/sys/devices/system/cpu";
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Only "cpu" followed by a digit passes here, which drops entries such as "cpufreq". The
        // end check below then drops names with anything after the digits.
        if (std::strncmp(name, "cpu", 3) != 0 || name[3] < '0' || name[3] > '9')
            continue;
        char* end = nullptr;
        const long processor = std::strtol(name + 3, &end, 10);
        if (*end)
            continue;
        const std::string topology = base + "/" + name + "/topology/";
        long package = 0;
        long core = 0;
        // A processor missing either file is left out; the whole read does not fail.
        if (!readNumber(topology + "physical_package_id", &package)
            || !readNumber(topology + "core_id", &core))
            continue;
        (*cores)[{package, core}] |= bitOf(processor);
    }
    closedir(dir);
    return !cores->empty();
}

// Parses /proc/cpuinfo, which lists one block of "name : value" lines per processor, with blocks
// separated by blank lines.
bool readCpuInfo(CoreMap* cores)
{
    FILE* file = std::fopen((g_root + "/proc/cpuinfo").c_str(), "r");
    if (!file)
        return false;
    long processor = -1;
    long package = -1;
    long core = -1;
    // Records a block only when all three numbers were seen, then resets them so that a later
    // block never inherits a value. Example: processor 3, physical id 0 and core id 1 add bit 0x8
    // to core (0, 1).
    auto flush = [&] {
        if (processor >= 0 && package >= 0 && core >= 0)
            (*cores)[{package, core}] |= bitOf(processor);
        processor = package = core = -1;
    };
    char line[512];
    while (std::fgets(line, sizeof(line), file)) {
        const char* colon = std::strchr(line, ':');
        if (!colon) {
            flush(); // a blank line ends a processor's block
            continue;
        }
        const long value = std::strtol(colon + 1, nullptr, 10);
        // Names are matched by prefix.
        if (std::strncmp(line, "processor", 9) == 0)
            processor = value;
        else if (std::strncmp(line, "physical id", 11) == 0)
            package = value;
        else if (std::strncmp(line, "core id", 7) == 0)
            core = value;
    }
    // The last block may end without a blank line, so it is flushed here.
    flush();
    std::fclose(file);
    return !cores->empty();
}

// The layer provides this entry point under the system library's name, for
// callers that look it up at run time.
const LibraryExport g_kernelExports[] = {
    {"GetLogicalProcessorInformation", reinterpret_cast<FARPROC>(&GetLogicalProcessorInformation)},
};
const LibraryRegistration g_kernelRegistration("kernel32", g_kernelExports, 1);

} // namespace

void setSystemInfoRootForTesting(const char* root)
{
    g_root = root ? root : "";
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    // Zeroing first leaves every field not set below, such as the address range and processor
    // type, at 0.
    std::memset(info, 0, sizeof(*info));
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    const long pageSize = sysconf(_SC_PAGESIZE);
    info->dwPageSize = pageSize > 0 ? uint32_t(pageSize) : 4096;
    info->dwAllocationGranularity = 65536;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = processors > 0 ? uint32_t(processors) : 1;
    // Sets the first N bits, capped at the mask width so the shift never overflows. For example, 6
    // processors give 0x3F.
    for (uint32_t i = 0; i < info->dwNumberOfProcessors && i < kMaskBits; ++i)
        info->dwActiveProcessorMask |= uintptr_t(1) << i;
}

int GetLogicalProcessorInformation(SYSTEM_LOGICAL_PROCESSOR_INFORMATION* buffer,
    uint32_t* returnedLength)
{
    if (!returnedLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CoreMap cores;
    // /proc/cpuinfo is read only when /sys yielded nothing. readSysTopology returns false only
    // when the map is still empty, so the second read starts clean.
    if (!readSysTopology(&cores) && !readCpuInfo(&cores)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Example: 4 cores on a 64-bit build need 4 × 32 = 128 bytes. A first call with a null buffer
    // learns this length for the second call.
    const uint32_t needed = uint32_t(cores.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    if (!buffer || *returnedLength < needed) {
        *returnedLength = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    SYSTEM_LOGICAL_PROCESSOR_INFORMATION* record = buffer;
    // Records come out in map order, sorted by package id and then by core id.
    for (const auto& [id, mask] : cores) {
        std::memset(record, 0, sizeof(*record));
        record->ProcessorMask = mask;
        record->Relationship = RelationProcessorCore;
        // Flags 1: the core runs more than one logical processor.
        record->ProcessorCore.Flags = (mask & (mask - 1)) ? 1 : 0;
        ++record;
    }
    *returnedLength = needed;
    return 1;
}

} // namespace platform
