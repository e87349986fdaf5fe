// The Direct3D 8 faces of the core's resources: surfaces, textures and
// buffers, each counted by references and holding one on its device. A
// texture's level surfaces share the texture's count; the device's own
// back buffer and depth surface are counted by the device, which they keep
// alive while anyone holds them.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/Buffer.h"
#include "platform/d3dgl/Surface.h"
#include "platform/d3dgl/Texture.h"

#include <memory>
#include <vector>

namespace platform::d3d8 {

class Device8;
class Texture8;

class Surface8 final : public IDirect3DSurface8 {
public:
    // A surface of its own (depth-stencil or image surface).
    Surface8(Device8& device, std::unique_ptr<d3dgl::Surface> surface);
    // A level of a texture.
    Surface8(Texture8& container, d3dgl::Surface& level);
    // One of the device's own surfaces.
    Surface8(Device8& owner, d3dgl::Surface& surface);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    d3dgl::Surface& core() { return *core_; }
    // Outside references to one of the device's own surfaces.
    ULONG references() const { return count_; }

    ~Surface8() override;

private:
    enum class Holder { Self, Texture, Device };
    Holder holder_;
    Device8* device_ = nullptr;
    Texture8* container_ = nullptr;
    std::unique_ptr<d3dgl::Surface> owned_;
    d3dgl::Surface* core_;
    ULONG count_;
};

class Texture8 final : public IDirect3DTexture8 {
public:
    Texture8(Device8& device, std::unique_ptr<d3dgl::Texture> texture);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    d3dgl::Texture& core() { return *core_; }

    ~Texture8() override;

private:
    Device8& device_;
    std::unique_ptr<d3dgl::Texture> core_;
    std::vector<std::unique_ptr<Surface8>> levels_;
    ULONG count_ = 1;
};

class VertexBuffer8 final : public IDirect3DVertexBuffer8 {
public:
    VertexBuffer8(Device8& device, std::unique_ptr<d3dgl::Buffer> buffer);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;

    d3dgl::Buffer& core() { return *core_; }

    ~VertexBuffer8() override;

private:
    Device8& device_;
    std::unique_ptr<d3dgl::Buffer> core_;
    ULONG count_ = 1;
};

class IndexBuffer8 final : public IDirect3DIndexBuffer8 {
public:
    IndexBuffer8(Device8& device, std::unique_ptr<d3dgl::Buffer> buffer);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;

    d3dgl::Buffer& core() { return *core_; }

    ~IndexBuffer8() override;

private:
    Device8& device_;
    std::unique_ptr<d3dgl::Buffer> core_;
    ULONG count_ = 1;
};

} // namespace platform::d3d8
