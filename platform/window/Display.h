// Display modes, monitors, the work area and window frame metrics.
#pragma once

#include "platform/window/Win32Types.h"

namespace platform {

constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD ENUM_REGISTRY_SETTINGS = static_cast<DWORD>(-2);
constexpr DWORD EDS_RAWMODE = 0x2;
constexpr DWORD EDS_ROTATEDMODE = 0x4;

constexpr DWORD DMDO_DEFAULT = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 3;

constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

// The display mode fields the engine reads.
struct DEVMODEA {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmDisplayOrientation;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

// Only the primary display (a null or empty device name) is known.
BOOL EnumDisplaySettingsExA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode, DWORD flags);

constexpr DWORD MONITORINFOF_PRIMARY = 0x1;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM lParam);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

// Windows have no frame here (the client area is the window), so the
// rectangle stays as it is.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char16_t lfFaceName[32];
};

// Non-client metrics; 504 bytes with the padded border, 500 without.
struct NONCLIENTMETRICSW {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
};
static_assert(sizeof(NONCLIENTMETRICSW) == 504);

// SPI_GETWORKAREA (a RECT) and SPI_GETNONCLIENTMETRICS (cbSize 500 or
// 504; every border is 0).
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);

} // namespace platform
