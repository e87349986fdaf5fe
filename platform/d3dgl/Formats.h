// What the core knows of each pixel format: its size, how OpenGL stores
// and uploads it, and what it may be used for.
#pragma once

#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/Values.h"

namespace platform::d3dgl {

struct FormatInfo {
    D3DFORMAT format;
    unsigned bytesPerPixel; // 0 for block-compressed formats
    unsigned blockBytes;    // bytes of one 4×4 block, 0 when not compressed
    GLint internalFormat;
    GLenum uploadFormat;
    GLenum uploadType;
    bool renderable;        // may be a render target
};

// The entry of a colour format textures and surfaces can hold, or null.
const FormatInfo* colourFormat(D3DFORMAT format);
// D16, D24S8, D24X8 and D32: all kept as 24-bit depth with 8-bit stencil.
bool isDepthFormat(D3DFORMAT format);
// The formats a back buffer may have.
bool isBackBufferFormat(D3DFORMAT format);
// The formats a display (adapter) mode may have.
bool isDisplayFormat(D3DFORMAT format);

// Bytes of one row and of the whole of a width × height image.
unsigned rowBytes(const FormatInfo& info, unsigned width);
unsigned rowCount(const FormatInfo& info, unsigned height);

} // namespace platform::d3dgl
