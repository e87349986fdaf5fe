// The one adapter: the desktop's display modes as SDL reports them, and
// which formats a device of this layer can use.
#pragma once

#include "platform/d3dgl/Values.h"

namespace platform::d3dgl {

// The desktop's current mode, its format X8R8G8B8 (or R5G6B5 at 16 bits).
HRESULT currentDisplayMode(D3DDISPLAYMODE* mode);
// The full-screen modes of a display format; other formats have none.
UINT displayModeCount(D3DFORMAT format);
HRESULT displayMode(D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode);

HRESULT checkDeviceType(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat);
HRESULT checkDeviceFormat(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                          D3DRESOURCETYPE resourceType, D3DFORMAT format);
HRESULT checkDepthStencilMatch(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                               D3DFORMAT depthStencilFormat);

} // namespace platform::d3dgl
