/*
 * Checks the display queries of the platform layer with GoogleTest: the primary display's current
 * mode, the monitor list, window-frame adjustment and two SystemParametersInfoW actions. Each test
 * pairs a call that must succeed with calls that must fail, given a bad device name, a null output
 * or an out-of-range argument.
 */
#include "platform/system/LastError.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

TEST(Display, CurrentModeOfThePrimaryDisplay)
{
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    // EDS_ROTATEDMODE asks for the mode as the display is rotated, so the orientation check below
    // only needs it to be one of the four DMDO values up to DMDO_270.
    ASSERT_TRUE(EnumDisplaySettingsExA(nullptr, ENUM_CURRENT_SETTINGS, &mode, EDS_ROTATEDMODE));
    EXPECT_GT(mode.dmPelsWidth, 0u);
    EXPECT_GT(mode.dmPelsHeight, 0u);
    EXPECT_LE(mode.dmDisplayOrientation, DMDO_270);
    // A device name the layer has no display for must fail rather than fall back to the primary.
    EXPECT_FALSE(EnumDisplaySettingsExA("\\\\.\\DISPLAY9", ENUM_CURRENT_SETTINGS, &mode, 0));
    EXPECT_FALSE(EnumDisplaySettingsExA(nullptr, ENUM_CURRENT_SETTINGS, nullptr, 0));
    // A mode index far past any mode list must fail.
    EXPECT_FALSE(EnumDisplaySettingsExA(nullptr, 100000, &mode, 0));
}

TEST(Display, OneMonitorIsPrimary)
{
    int primaries = 0;
    EXPECT_TRUE(EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC, RECT*, LPARAM l) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            EXPECT_TRUE(GetMonitorInfoA(m, &info));
            // The LPARAM carries a pointer to primaries, which the callback counts up; exactly one
            // monitor may carry the primary flag.
            if (info.dwFlags == MONITORINFOF_PRIMARY) {
                ++*reinterpret_cast<int*>(l);
                EXPECT_GT(info.rcMonitor.right - info.rcMonitor.left, 0);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&primaries)));
    EXPECT_EQ(primaries, 1);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
    // An arbitrary integer cast to a monitor handle must be refused, like null.
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(uintptr_t{99}), &info));
}

TEST(Display, FrameIsZeroAndMetricsCheckTheirSize)
{
    RECT r{0, 0, 200, 200};
    // With this style the layer adds no frame, so the rectangle comes back unchanged.
    EXPECT_TRUE(AdjustWindowRectEx(&r, 0x06CB0000, FALSE, 0));
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, 0, FALSE, 0));

    NONCLIENTMETRICSW metrics;
    // The byte pattern marks every field, so any field still reading 0x55555555 afterwards was not
    // written.
    std::memset(&metrics, 0x55, sizeof(metrics));
    metrics.cbSize = 504;
    // The larger size is the full record, so its last field iPaddedBorderWidth is written too.
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &metrics, 0));
    EXPECT_EQ(metrics.cbSize, 504u);
    EXPECT_EQ(metrics.iBorderWidth, 0);
    EXPECT_EQ(metrics.iPaddedBorderWidth, 0);
    // The older, shorter record leaves the padded border alone.
    std::memset(&metrics, 0x55, sizeof(metrics));
    metrics.cbSize = 500;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0));
    EXPECT_EQ(metrics.iBorderWidth, 0);
    EXPECT_EQ(metrics.iPaddedBorderWidth, 0x55555555);
    metrics.cbSize = 40;
    // A size too small for the record is refused, and ERROR_INVALID_PARAMETER is left as the last
    // error.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 40, &metrics, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    RECT work{};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
    // An action the layer does not handle fails.
    EXPECT_FALSE(SystemParametersInfoW(0x1234, 0, &work, 0));
}

} // namespace
