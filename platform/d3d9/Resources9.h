// The Direct3D 9 faces of the core's resources: surfaces, textures and
// buffers, each counted by references and holding one on its device. A
// texture's level surfaces share the texture's count; the device's own
// back buffer and depth surface are counted by the device, which they keep
// alive while anyone holds them.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/Buffer.h"
#include "platform/d3dgl/Surface.h"
#include "platform/d3dgl/Texture.h"

#include <memory>
#include <vector>

namespace platform::d3d9 {

class Device9;
class Texture9;

class Surface9 final : public IDirect3DSurface9 {
public:
    // A surface of its own (depth-stencil or system memory).
    Surface9(Device9& device, std::unique_ptr<d3dgl::Surface> surface);
    // A level of a texture.
    Surface9(Texture9& container, d3dgl::Surface& level);
    // One of the device's own surfaces.
    Surface9(Device9& owner, d3dgl::Surface& surface);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    d3dgl::Surface& core() { return *core_; }
    // Outside references to one of the device's own surfaces.
    ULONG references() const { return count_; }

    ~Surface9() override;

private:
    enum class Holder { Self, Texture, Device };
    Holder holder_;
    Device9* device_ = nullptr;
    Texture9* container_ = nullptr;
    std::unique_ptr<d3dgl::Surface> owned_;
    d3dgl::Surface* core_;
    ULONG count_;
};

class Texture9 final : public IDirect3DTexture9 {
public:
    Texture9(Device9& device, std::unique_ptr<d3dgl::Texture> texture);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;

    d3dgl::Texture& core() { return *core_; }

    ~Texture9() override;

private:
    Device9& device_;
    std::unique_ptr<d3dgl::Texture> core_;
    std::vector<std::unique_ptr<Surface9>> levels_;
    ULONG count_ = 1;
};

class VertexBuffer9 final : public IDirect3DVertexBuffer9 {
public:
    VertexBuffer9(Device9& device, std::unique_ptr<d3dgl::Buffer> buffer);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    d3dgl::Buffer& core() { return *core_; }

    ~VertexBuffer9() override;

private:
    Device9& device_;
    std::unique_ptr<d3dgl::Buffer> core_;
    ULONG count_ = 1;
};

class IndexBuffer9 final : public IDirect3DIndexBuffer9 {
public:
    IndexBuffer9(Device9& device, std::unique_ptr<d3dgl::Buffer> buffer);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    d3dgl::Buffer& core() { return *core_; }

    ~IndexBuffer9() override;

private:
    Device9& device_;
    std::unique_ptr<d3dgl::Buffer> core_;
    ULONG count_ = 1;
};

} // namespace platform::d3d9
