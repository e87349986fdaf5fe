// The Direct3D 9 faces of the core's resources: surfaces, textures and
// buffers, each counted by references and holding one on its device. A
// texture's level surfaces share the texture's count; the device's own
// back buffer and depth surface are counted by the device, which they keep
// alive while anyone holds them.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/FacadeResources.h"

namespace platform::d3d9 {

class Device9;
class Texture9;

// Made three ways: a surface of its own (depth-stencil or system memory)
// from the device and a core surface it takes; a level of a texture from the
// texture and the level; one of the device's own surfaces from the device
// and the surface it keeps.
class Surface9 final : public d3dgl::FacadeSurface<IDirect3DSurface9, IDirect3DDevice9, IDirect3DTexture9> {
public:
    using FacadeSurface::FacadeSurface;
};

class Texture9 final : public d3dgl::FacadeTexture<IDirect3DTexture9, IDirect3DSurface9, Surface9, IDirect3DDevice9> {
public:
    using FacadeTexture::FacadeTexture;
};

class VertexBuffer9 final : public d3dgl::FacadeBuffer<IDirect3DVertexBuffer9, void, IDirect3DDevice9> {
public:
    using FacadeBuffer::FacadeBuffer;
};

class IndexBuffer9 final : public d3dgl::FacadeBuffer<IDirect3DIndexBuffer9, void, IDirect3DDevice9> {
public:
    using FacadeBuffer::FacadeBuffer;
};

} // namespace platform::d3d9
