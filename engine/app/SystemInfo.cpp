// Processor counts over the system calls, looked up at run time where the
// system may lack them.
#include "engine/app/SystemInfo.h"

#include "engine/app/Libraries.h"
#include "engine/core/Processor.h"
#include "platform/system/LastError.h"
#include "platform/system/SystemInfo.h"

#include <cstdlib>

namespace velmara {

uint32_t g_processorCount = 0;

uint32_t getLogicalProcessorCount()
{
    platform::SYSTEM_INFO info;
    platform::GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

uint32_t getPhysicalCoreCount()
{
    using Info = platform::SYSTEM_LOGICAL_PROCESSOR_INFORMATION;
    const auto query = reinterpret_cast<platform::PFN_GetLogicalProcessorInformation>(
        app::getProcAddress("kernel32", "GetLogicalProcessorInformation"));
    if (!query)
        return 0;
    uint32_t length = 0;
    if (!query(nullptr, &length) && platform::GetLastError() != platform::ERROR_INSUFFICIENT_BUFFER)
        return 0;
    if (length < sizeof(Info))
        return 0;
    Info* records = static_cast<Info*>(std::malloc(length));
    if (!records)
        return 0;
    uint32_t cores = 0;
    if (query(records, &length)) {
        const uint32_t count = length / sizeof(Info);
        for (uint32_t i = 0; i < count; ++i)
            if (records[i].Relationship == platform::RelationProcessorCore)
                ++cores;
    }
    std::free(records);
    return cores;
}

uint32_t getProcessorCount()
{
    const uint32_t cores = getPhysicalCoreCount();
    return cores ? cores : getLogicalProcessorCount();
}

void initSystemInfo()
{
    detectCpuFeatures();
    g_processorCount = getProcessorCount();
    // The feature text and the count would go to the trace, which writes nothing.
}

void initSystem()
{
    app::readOsVersion();
    initSystemInfo();
}

void shutdownSystem()
{
    app::freeLibraries();
}

} // namespace velmara
