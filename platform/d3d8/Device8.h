// The Direct3D 8 device over the core device. It keeps Direct3D 8's rules
// where they differ from the core's: sampling states arrive as stage
// states, the base vertex comes with the indices, colour and depth targets
// are set together, and a reset needs every default-pool resource and every
// outside reference to the device's own surfaces gone.
#pragma once

#include "platform/d3d8/Resources8.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/FacadeDevice.h"

#include <memory>

namespace platform::d3d8 {

class Direct3D8;

class Device8 final : public IDirect3DDevice8 {
public:
    Device8(Direct3D8& parent, std::unique_ptr<d3dgl::Device> device);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count, IDirect3DSurface8* dest,
                      const POINT* destPoints) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* dest) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** target) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE kind, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride) override;

    d3dgl::Device& core() { return *core_; }
    // The face of a core surface of this device, made for its own surfaces
    // on first use.
    Surface8* faceOf(d3dgl::Surface* surface);

    ~Device8() override;

private:
    Direct3D8& parent_;
    std::unique_ptr<d3dgl::Device> core_;
    d3dgl::OwnSurfaceFaces<Surface8> ownFaces_;
    UINT baseVertex_ = 0;
    ULONG count_ = 1;
};

// The core's set-up from presentation parameters; false for parameters the
// layer cannot present with (full screen, multisampling, unknown formats).
bool presentSetupOf(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow, d3dgl::PresentSetup& setup);

} // namespace platform::d3d8
