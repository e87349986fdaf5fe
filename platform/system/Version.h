// The operating-system version the engine is told it runs on.
#pragma once

#include <cstdint>

namespace platform {

// The version record filled by GetVersionExA.
struct OSVERSIONINFOA {
    uint32_t dwOSVersionInfoSize;
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformId;
    char szCSDVersion[128];
};

constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// One fixed, current version (10.0, build 19045), so no caller takes a
// branch meant for an old system. Fails only for a null record or a record
// whose size field is not its own size.
int GetVersionExA(OSVERSIONINFOA* info);

} // namespace platform
