// The Direct3D 9 and 9Ex device over the core device. A device made
// through the plain interface keeps Direct3D 9's reset rule: no reset while
// default-pool resources or references to its own surfaces live.
#pragma once

#include "platform/d3d9/Resources9.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/FacadeDevice.h"

#include <memory>

namespace platform::d3d9 {

class Direct3D9;

// Implements the 9Ex interface for every device, whether it was made through the plain entry or
// the extended one. extended_ records which, and it picks the reset and pool rules.
class Device9 final : public IDirect3DDevice9Ex {
public:
    // Takes ownership of the core device and holds a reference on parent until the destructor.
    Device9(Direct3D9& parent, std::unique_ptr<d3dgl::Device> device, bool extended);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                          const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE kind, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;

    // These four are the 9Ex additions, and each ends in the same core calls as its plain
    // counterpart.
    HRESULT PresentEx(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion,
                      DWORD flags) override;
    HRESULT CheckDeviceState(HWND window) override;
    HRESULT ResetEx(D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullscreenMode) override;
    HRESULT CreateDepthStencilSurfaceEx(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                        DWORD multiSampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                        HANDLE* sharedHandle, DWORD usage) override;

    // The core device used by the resource faces. It is valid for the device's whole life, since
    // core_ is reset only in the destructor.
    d3dgl::Device& core() { return *core_; }
    // True only when the device was made through CreateDeviceEx.
    bool extended() const { return extended_; }
    // The face of a core surface of this device, made for its own surfaces
    // on first use.
    Surface9* faceOf(d3dgl::Surface* surface);

    // Drops the faces, then the core, then the parent reference, in that order.
    ~Device9() override;

private:
    // checkResources chooses whether the core enforces the resource rule during the reset.
    HRESULT resetWith(D3DPRESENT_PARAMETERS* parameters, bool checkResources);
    // Example: extended_ true with D3DPOOL_MANAGED gives false; any other pool, or any pool on a
    // plain device, gives true.
    bool poolAllowed(D3DPOOL pool) const { return !(extended_ && pool == D3DPOOL_MANAGED); }

    // Held with a reference taken in the constructor.
    Direct3D9& parent_;
    std::unique_ptr<d3dgl::Device> core_;
    bool extended_;
    // Faces of surfaces the core device owns, created through faceOf and cleared in the destructor
    // before core_. It also supplies the references the core checks on reset.
    d3dgl::OwnSurfaceFaces<Surface9> ownFaces_;
    // Starts at 1, which is the reference the creator hands out.
    ULONG count_ = 1;
};

// The core's set-up from presentation parameters; false for parameters the
// layer cannot present with (full screen, multisampling, unknown formats).
bool presentSetupOf(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow, d3dgl::PresentSetup& setup);

} // namespace platform::d3d9
