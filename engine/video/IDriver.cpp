// The format tables and the records shared by every driver.
#include "engine/video/IDriver.h"

namespace velmara::video {

// Indexed by the Format value; NoFormat lies past the last entry and has no name.
const char* const g_formatNames[kFormatCount] = {
    "R8G8B8",   "A8R8G8B8", "X8R8G8B8",    "R5G6B5",      "X1R5G5B5",     "A1R5G5B5", "A4R4G4B4",
    "R3G3B2",   "A8",       "A8R3G3B2",    "X4R4G4B4",    "A2B10G10R10",  "A2R10G10B10", "G16R16",
    "A8P8",     "P8",       "L8",          "A8L8",        "A4L4",         "V8U8",     "L6V5U5",
    "X8L8V8U8", "Q8W8V8U8", "V16U16",      "A2W10V10U10", "UYVY",         "YUY2",     "S3TC1",
    "S3TC2",    "S3TC3",    "S3TC4",       "S3TC5",       "PVRTC2",       "PVRTC4",   "D16_LOCKABLE",
    "D32",      "D15S1",    "D24S8",       "D24X8",       "D24X4S4",      "D16",
};

// Block formats have no whole bytes per pixel, so 0; a pitch computed from them is 0. For example,
// D24S8 gives 4.
const uint32_t g_formatBytesPerPixel[kFormatCount] = {
    3, 4, 4, 2, 2, 2, 2, 1, 1, 2, 2, 4, 4, 4, 2, 1, 1, 2, 1, 2, 2, 4, 4, 4, 4, 4, 4,  // 0-26
    0, 0, 0, 0, 0, 0, 0,                                                             // blocks
    2, 4, 2, 4, 4, 4, 2,                                                             // depth
};

// Zeroed until a driver writes it.
DeviceCaps g_deviceCaps = {};

IDriver* g_driver = nullptr;

const char* formatName(Format format)
{
    const auto index = static_cast<uint32_t>(format);
    // The index check keeps NoFormat, 41, and larger values from reading past the table;
    // formatBytesPerPixel below does the same and gives 0.
    return index < kFormatCount ? g_formatNames[index] : nullptr;
}

uint32_t formatBytesPerPixel(Format format)
{
    const auto index = static_cast<uint32_t>(format);
    return index < kFormatCount ? g_formatBytesPerPixel[index] : 0;
}

void mapEveryFormatToItself(DeviceCaps& caps)
{
    for (uint32_t i = 0; i < kFormatCount; ++i)
        caps.formatSubstitutes[i] = static_cast<Format>(i);
}

} // namespace velmara::video
