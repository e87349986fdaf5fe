// The Direct3D 8 faces of the core's resources: surfaces, textures and
// buffers, each counted by references and holding one on its device. A
// texture's level surfaces share the texture's count; the device's own
// back buffer and depth surface are counted by the device, which they keep
// alive while anyone holds them.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/FacadeResources.h"

namespace platform::d3d8 {

class Device8;
class Texture8;

// Made three ways: a surface of its own (depth-stencil or image surface)
// from the device and a core surface it takes; a level of a texture from the
// texture and the level; one of the device's own surfaces from the device
// and the surface it keeps.
class Surface8 final : public d3dgl::FacadeSurface<IDirect3DSurface8, IDirect3DDevice8, IDirect3DTexture8> {
public:
    using FacadeSurface::FacadeSurface;
};

// Direct3D 8 also locks a texture's levels through the texture.
class Texture8 final : public d3dgl::FacadeTexture<IDirect3DTexture8, IDirect3DSurface8, Surface8, IDirect3DDevice8> {
public:
    using FacadeTexture::FacadeTexture;

    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
};

class VertexBuffer8 final : public d3dgl::FacadeBuffer<IDirect3DVertexBuffer8, BYTE, IDirect3DDevice8> {
public:
    using FacadeBuffer::FacadeBuffer;
};

class IndexBuffer8 final : public d3dgl::FacadeBuffer<IDirect3DIndexBuffer8, BYTE, IDirect3DDevice8> {
public:
    using FacadeBuffer::FacadeBuffer;
};

} // namespace platform::d3d8
