// Reports one fixed operating-system version.
#include "platform/system/Version.h"

#include "platform/system/LastError.h"

#include <cstring>

namespace platform {

// On failure the record is not written at all; on success every field except dwOSVersionInfoSize
// is overwritten with the fixed values below.
int GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // Zeroing the whole 128-byte array leaves the CSD text empty and terminated.
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return 1;
}

} // namespace platform
