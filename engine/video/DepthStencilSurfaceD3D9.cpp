// The Direct3D 9 surface of an engine depth-stencil surface.
#include "engine/video/DepthStencilSurfaceD3D9.h"

#include "engine/video/D3D9Translation.h"

namespace velmara::video {

// Creates the device surface at construction, taking its multisample type and quality from the
// present parameters.
DepthStencilSurfaceD3D9::DepthStencilSurfaceD3D9(DepthStencilSurface* surface,
                                                 platform::IDirect3DDevice9* device,
                                                 platform::IDirect3DDevice9Ex* extendedDevice,
                                                 const platform::D3DPRESENT_PARAMETERS& parameters)
    : ResourceRecordD3D9(surface, device)
{
    const auto width = static_cast<platform::UINT>(surface->width());
    const auto height = static_cast<platform::UINT>(surface->height());
    const platform::D3DFORMAT format = d3d9::toD3DFormat(surface->format());
    // The discard argument follows D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL in the present parameters.
    const platform::BOOL discard = (parameters.Flags & platform::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL) ? 1 : 0;
    platform::HRESULT result;
    // When an extended device is given, its creation call is used instead; its final 0 is the
    // usage argument.
    if (extendedDevice)
        result = extendedDevice->CreateDepthStencilSurfaceEx(width, height, format, parameters.MultiSampleType,
                                                             parameters.MultiSampleQuality, discard,
                                                             &m_d3dObject, nullptr, 0);
    else
        result = device->CreateDepthStencilSurface(width, height, format, parameters.MultiSampleType,
                                                   parameters.MultiSampleQuality, discard, &m_d3dObject,
                                                   nullptr);
    // A negative HRESULT is a failure. m_d3dObject is then set to null, so a null object marks a
    // surface that was not created.
    if (result < 0)
        m_d3dObject = nullptr;
}

} // namespace velmara::video
