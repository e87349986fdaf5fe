// Desktop display mode, window frame and primary monitor queries.
#include "engine/windowsystem/WindowSystem.h"

#include "platform/system/Version.h"
#include "platform/window/Display.h"

namespace velmara::windowsystem {

uint32_t orientationClass(uint32_t width, uint32_t height, uint32_t displayOrientation)
{
    // The shape picks landscape (0, 2) or portrait (1, 3), squares counting as landscape;
    // DMDO_DEFAULT and DMDO_90 keep the lower class and any other orientation adds 2: 1920 by 1080
    // at DMDO_DEFAULT gives 0, 1080 by 1920 at DMDO_270 gives 3.
    bool upright = displayOrientation == platform::DMDO_DEFAULT || displayOrientation == platform::DMDO_90;
    if (width >= height)
        return upright ? 0 : 2;
    return upright ? 1 : 3;
}

DisplayMode getDisplayMode()
{
    platform::DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    // A failed query returns every field 0, refresh rate and orientation included.
    if (!platform::EnumDisplaySettingsExA(nullptr, platform::ENUM_CURRENT_SETTINGS, &mode,
                                          platform::EDS_ROTATEDMODE))
        return DisplayMode{0, 0, 0, 0, 0};
    return DisplayMode{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency,
                       orientationClass(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmDisplayOrientation)};
}

ScreenSize getWindowFrameSize(bool includePaddedBorder)
{
    ScreenSize size{0, 0};
    platform::RECT rect{0, 0, 200, 200};
    // Growing a 200 by 200 client rectangle to its window rectangle and taking 200 away leaves the
    // frame: a result of -8, -31, 208, 208 gives 16 by 39. On failure both stay 0.
    if (platform::AdjustWindowRectEx(&rect, 0x06CB0000, platform::FALSE, 0)) {
        size.width = (rect.right - rect.left) - 200;
        size.height = (rect.bottom - rect.top) - 200;
    }
    if (includePaddedBorder) {
        platform::NONCLIENTMETRICSW metrics{};
        platform::OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof(version);
        bool modern = platform::GetVersionExA(&version) && version.dwMajorVersion >= 6;
        // The structure size passed depends on a major version of 6 or later; a failed version
        // query takes the smaller size.
        metrics.cbSize = modern ? 504 : 500;
        if (platform::SystemParametersInfoW(platform::SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
            // Both sides of the window, so twice the widths: a border of 1 and padding of 4 add 10
            // to each dimension.
            int32_t border = 2 * (metrics.iBorderWidth + metrics.iPaddedBorderWidth);
            size.width += border;
            size.height += border;
        }
    }
    return size;
}

namespace {

platform::BOOL findPrimaryMonitor(platform::HMONITOR monitor, platform::HDC, platform::RECT*,
                                  platform::LPARAM lParam)
{
    platform::MONITORINFO info{};
    info.cbSize = sizeof(info);
    // Returning TRUE keeps the enumeration going over every monitor; lParam is the caller's
    // ScreenSize, written only for a monitor whose flags are exactly MONITORINFOF_PRIMARY.
    if (platform::GetMonitorInfoA(monitor, &info) && info.dwFlags == platform::MONITORINFOF_PRIMARY) {
        auto* size = reinterpret_cast<ScreenSize*>(lParam);
        size->width = info.rcMonitor.right - info.rcMonitor.left;
        size->height = info.rcMonitor.bottom - info.rcMonitor.top;
    }
    return platform::TRUE;
}

} // namespace

ScreenSize getPrimaryMonitorSize()
{
    ScreenSize size{0, 0};
    platform::EnumDisplayMonitors(nullptr, nullptr, findPrimaryMonitor, reinterpret_cast<platform::LPARAM>(&size));
    return size;
}

} // namespace velmara::windowsystem
