// The Direct3D 9 texture that a render target is drawn into.
#include "engine/video/RenderTargetD3D9.h"

#include "engine/video/D3D9Translation.h"

namespace velmara::video {

RenderTargetD3D9::RenderTargetD3D9(RenderTarget* target, platform::IDirect3DDevice9* device)
    : ResourceRecordD3D9(target, device)
{
    // The texture has the target's width, height and translated format, one level, render-target
    // usage and the default pool.
    const platform::HRESULT result = device->CreateTexture(
        static_cast<platform::UINT>(target->width()), static_cast<platform::UINT>(target->height()), 1,
        platform::D3DUSAGE_RENDERTARGET, d3d9::toD3DFormat(target->format()), platform::D3DPOOL_DEFAULT,
        &m_d3dObject, nullptr);
    // A negative HRESULT means creation failed; the record then holds a null device texture, which
    // its destructor skips and every user must check.
    if (result < 0)
        m_d3dObject = nullptr;
}

} // namespace velmara::video
