// The library table over the platform's provided libraries.
#include "engine/app/Libraries.h"

#include "platform/system/Library.h"
#include "platform/system/Version.h"

namespace velmara::app {

std::map<String, platform::HMODULE>* g_libraries = nullptr;
OsVersion g_osVersion;

void readOsVersion()
{
    platform::OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (platform::GetVersionExA(&info)) {
        g_osVersion.major = info.dwMajorVersion;
        g_osVersion.minor = info.dwMinorVersion;
        g_osVersion.build = info.dwBuildNumber;
        // The platform reports one workstation version without service packs.
        g_osVersion.servicePackMajor = 0;
        g_osVersion.isServer = false;
    }
    // A second call keeps the libraries already loaded instead of losing them.
    if (!g_libraries)
        g_libraries = new std::map<String, platform::HMODULE>;
}

platform::FARPROC getProcAddress(const String& libraryName, const char* procName)
{
    // Before start-up or after shutdown there is no table to record a load
    // in, and every address would be invalid anyway.
    if (!g_libraries || !procName)
        return nullptr;
    platform::HMODULE module = nullptr;
    auto found = g_libraries->find(libraryName);
    if (found != g_libraries->end()) {
        module = found->second;
    } else {
        module = platform::LoadLibraryA(libraryName.c_str());
        if (!module)
            return nullptr;
        g_libraries->emplace(libraryName, module);
    }
    return platform::GetProcAddress(module, procName);
}

void freeLibraries()
{
    if (!g_libraries)
        return;
    for (auto& entry : *g_libraries)
        platform::FreeLibrary(entry.second);
    delete g_libraries;
    g_libraries = nullptr;
}

} // namespace velmara::app
