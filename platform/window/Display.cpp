// Display queries over SDL's display 0, the primary display.
#include "platform/window/Display.h"

#include "platform/system/LastError.h"
#include "platform/window/SdlVideo.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// Landscape and any unlisted SDL orientation both map to DMDO_DEFAULT.
DWORD orientationOf(SDL_DisplayOrientation orientation)
{
    switch (orientation) {
    case SDL_ORIENTATION_PORTRAIT: return DMDO_90;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return DMDO_180;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return DMDO_270;
    default: return DMDO_DEFAULT;
    }
}

HMONITOR monitorOf(int display)
{
    // Monitor handles are the display index plus one, so display 0 gets handle 1 rather than a
    // null handle; GetMonitorInfoA subtracts the one again.
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(display + 1));
}

// Rectangles use right = x + w, bottom = y + h: a 1920 by 1080 display at 0,0 gives {0, 0, 1920,
// 1080}. Fails only when the full bounds fail; without usable bounds the work area is the whole
// display.
bool boundsOf(int display, RECT* monitor, RECT* work)
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(display, &r) != 0)
        return false;
    *monitor = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0)
        *work = *monitor;
    else
        *work = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

} // namespace

BOOL EnumDisplaySettingsExA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode, DWORD)
{
    // Any named device is refused, since only display 0 is read.
    if (mode == nullptr || (deviceName != nullptr && deviceName[0] != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ensureSdlVideo()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    SDL_DisplayMode m;
    // Current and registry settings both read the current mode.
    int result = modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS
                     ? SDL_GetCurrentDisplayMode(0, &m)
                     : SDL_GetDisplayMode(0, static_cast<int>(modeNumber), &m);
    // An index past SDL's mode count fails whatever SDL_GetDisplayMode returned; comparing as
    // DWORD also catches indices too large for int.
    if (modeNumber != ENUM_CURRENT_SETTINGS && modeNumber != ENUM_REGISTRY_SETTINGS &&
        modeNumber >= static_cast<DWORD>(SDL_GetNumDisplayModes(0)))
        result = -1;
    if (result != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only dmFields and the five listed fields are written; dmSize and the rest stay as the caller
    // left them.
    mode->dmFields = DM_DISPLAYORIENTATION | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmDisplayOrientation = orientationOf(SDL_GetDisplayOrientation(0));
    mode->dmBitsPerPel = SDL_BITSPERPIXEL(m.format);
    // 24-bit colour is stored in 32-bit pixels; Windows reports 32.
    if (mode->dmBitsPerPel == 24)
        mode->dmBitsPerPel = 32;
    mode->dmPelsWidth = static_cast<DWORD>(m.w);
    mode->dmPelsHeight = static_cast<DWORD>(m.h);
    mode->dmDisplayFrequency = static_cast<DWORD>(m.refresh_rate);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT*, MONITORENUMPROC callback, LPARAM lParam)
{
    if (callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ensureSdlVideo()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Displays whose bounds cannot be read are skipped without ending the walk; a callback
    // returning FALSE stops it and the call still returns TRUE. The clip is ignored and the
    // callback's DC is always null.
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        RECT monitor;
        RECT work;
        if (!boundsOf(i, &monitor, &work))
            continue;
        if (!callback(monitorOf(i), nullptr, &monitor, lParam))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    int display = static_cast<int>(reinterpret_cast<uintptr_t>(monitor)) - 1;
    // The handle must decode to an existing display index, and cbSize must be at least the struct
    // size.
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || display < 0 || !isSdlVideoRunning() ||
        display >= SDL_GetNumVideoDisplays()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!boundsOf(display, &info->rcMonitor, &info->rcWork)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Display 0 is the one reported as primary.
    info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The rectangle is left unchanged; style, menu and exStyle are ignored.
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    case SPI_GETWORKAREA: {
        RECT monitor;
        // The work area is display 0's usable bounds; the monitor rectangle is filled only as a
        // by-product.
        if (!ensureSdlVideo() || !boundsOf(0, &monitor, static_cast<RECT*>(data))) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
        UINT size = metrics->cbSize;
        // Accepts the full 504-byte size or the 500 bytes that end before iPaddedBorderWidth.
        if (size != sizeof(NONCLIENTMETRICSW) && size != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Only cbSize bytes are zeroed, so a 500-byte struct is not written past its end; cbSize
        // is put back because the memset clears it.
        std::memset(metrics, 0, size);
        metrics->cbSize = size;
        return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

} // namespace platform
