// The Direct3D 9 surface of an engine depth-stencil surface.
#pragma once

#include "engine/video/DepthStencilSurface.h"
#include "engine/video/ResourceRecordD3D9.h"

namespace velmara::video {

class DepthStencilSurfaceD3D9
    : public ResourceRecordD3D9<DepthStencilSurface, platform::IDirect3DSurface9> {
public:
    // Multisampling and discarding follow the present parameters. With an
    // extended device the surface is made through its extended call, usage 0.
    DepthStencilSurfaceD3D9(DepthStencilSurface* surface, platform::IDirect3DDevice9* device,
                            platform::IDirect3DDevice9Ex* extendedDevice,
                            const platform::D3DPRESENT_PARAMETERS& parameters);
};

} // namespace velmara::video
