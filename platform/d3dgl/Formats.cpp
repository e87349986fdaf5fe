// Formats are uploaded as Direct3D lays them out in memory: little-endian
// words with blue in the lowest byte, hence BGRA with reversed packed types.
// X8 and X1 formats get an internal format without alpha, so sampling them
// gives alpha 1 as on Direct3D.
#include "platform/d3dgl/Formats.h"

#include <cstring>

namespace platform::d3dgl {

namespace {

const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true},
    {D3DFMT_X8R8G8B8, 4, 0, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true},
    {D3DFMT_R5G6B5, 2, 0, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true},
    {D3DFMT_X1R5G5B5, 2, 0, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true},
    {D3DFMT_A1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true},
    {D3DFMT_A4R4G4B4, 2, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true},
    {D3DFMT_A8, 1, 0, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false},
    {D3DFMT_L8, 1, 0, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false},
    {D3DFMT_A8L8, 2, 0, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false},
    {D3DFMT_DXT1, 0, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false},
    {D3DFMT_DXT2, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false},
    {D3DFMT_DXT3, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false},
    {D3DFMT_DXT4, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false},
    {D3DFMT_DXT5, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false},
};

} // namespace

const FormatInfo* colourFormat(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

bool isDepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

bool isBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
        format == D3DFMT_A1R5G5B5 || format == D3DFMT_X1R5G5B5;
}

bool isDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

unsigned rowBytes(const FormatInfo& info, unsigned width)
{
    if (info.blockBytes != 0)
        return (width + 3) / 4 * info.blockBytes;
    return width * info.bytesPerPixel;
}

unsigned rowCount(const FormatInfo& info, unsigned height)
{
    return info.blockBytes != 0 ? (height + 3) / 4 : height;
}

} // namespace platform::d3dgl
