// The Direct3D 8 video driver: one windowed device on the default adapter,
// the engine's resources in registration tables with a device object each,
// and recovery from a lost device.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/video/ResourceTableD3D8.h"
#include "platform/d3d8/d3d8.h"

namespace velmara::video {

class DriverD3D8Win32 : public IDriver {
public:
    static constexpr uint32_t kBufferCapacity = 1024;
    static constexpr uint32_t kTextureCapacity = 1024;
    static constexpr uint32_t kRenderTargetCapacity = 16;
    static constexpr uint32_t kDepthStencilCapacity = 16;

    // Looks for "Direct3DCreate8" in "d3d8.dll" and makes the Direct3D
    // object; a failure sets the error text.
    DriverD3D8Win32();
    // Unregisters every object, then lets go of the kept back-buffer
    // surfaces, the device and the Direct3D object.
    ~DriverD3D8Win32() override;
    DriverD3D8Win32(const DriverD3D8Win32&) = delete;
    DriverD3D8Win32& operator=(const DriverD3D8Win32&) = delete;

    bool initialize(DriverConfig& config) override;
    bool isReady() override;
    void setBackBufferSize(const int32_t* size) override;
    void clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil) override;
    void setViewport(const int32_t* rect) override;
    bool beginScene() override;
    bool present() override;
    void setTransform(TransformType type, const Matrix4* matrix) override;
    void resetTransform(TransformType type) override;
    void setRenderState(RenderState state, uint32_t value) override;
    void setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    void setDefaultStates() override;

    bool registerDepthStencilSurface(DepthStencilSurface* surface) override;
    bool registerTexture(Texture* texture) override;
    bool registerIndexBuffer(IndexBuffer* buffer) override;
    bool registerVertexBuffer(VertexBuffer* buffer) override;
    void unregisterDepthStencilSurface(DepthStencilSurface* surface) override;
    void unregisterTexture(Texture* texture) override;
    void unregisterIndexBuffer(IndexBuffer* buffer) override;
    void unregisterVertexBuffer(VertexBuffer* buffer) override;
    bool isDepthStencilSurfaceRegistered(DepthStencilSurface* surface) override;
    bool isTextureRegistered(Texture* texture) override;
    bool isIndexBufferRegistered(IndexBuffer* buffer) override;
    bool isVertexBufferRegistered(VertexBuffer* buffer) override;
    void listDepthStencilSurfaces(std::vector<DepthStencilSurface*>& out) override;
    void listTextures(std::vector<Texture*>& out) override;
    void listIndexBuffers(std::vector<IndexBuffer*>& out) override;
    void listVertexBuffers(std::vector<VertexBuffer*>& out) override;

    void setTexture(uint32_t stage, Texture* texture) override;
    void setIndexBuffer(IndexBuffer* buffer) override;
    void setVertexBuffer(VertexBuffer* buffer) override;
    void setRenderTarget(RenderTarget* target, DepthStencilSurface* surface) override;
    void drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    void drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t primitiveCount) override;
    void drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride) override;

    void getCurrentDisplayMode(DisplayMode* mode) override;
    uint32_t getDisplayModeCount() override;
    void getDisplayMode(uint32_t index, DisplayMode* mode) override;
    void setLight(uint32_t index, const Light* light) override;
    const char* getErrorText() override;

    // Set when a present found the device lost; the next beginScene resets.
    bool isResetPending() const { return m_resetPending != 0; }

private:
    using VertexBufferTable = ResourceTableD3D8<VertexBuffer, platform::d3d8::IDirect3DVertexBuffer8, kBufferCapacity>;
    using IndexBufferTable = ResourceTableD3D8<IndexBuffer, platform::d3d8::IDirect3DIndexBuffer8, kBufferCapacity>;
    using TextureTable = ResourceTableD3D8<Texture, platform::d3d8::IDirect3DTexture8, kTextureCapacity>;
    using RenderTargetTable = ResourceTableD3D8<Texture, platform::d3d8::IDirect3DTexture8, kRenderTargetCapacity>;
    using DepthStencilTable =
        ResourceTableD3D8<DepthStencilSurface, platform::d3d8::IDirect3DSurface8, kDepthStencilCapacity>;

    // Steps 6 and 7 of initialize: false when no behaviour flags give one.
    bool createDevice(platform::d3d8::IDirect3DDevice8*& device);
    void readDeviceCaps();
    // Rebuilds the device after a loss or with new parameters.
    bool resetDevice(bool newParameters);
    void unregisterAll();
    void releaseKeptSurfaces();

    // Writes the texture's pixels into its device texture; true only when
    // every level was written.
    bool fillTexture(Texture* texture, platform::d3d8::IDirect3DTexture8* deviceTexture);
    // Uploads the buffer's changed range; the range stays when the lock fails.
    void uploadVertexBuffer(VertexBuffer* buffer, platform::d3d8::IDirect3DVertexBuffer8* deviceBuffer);
    void uploadIndexBuffer(IndexBuffer* buffer, platform::d3d8::IDirect3DIndexBuffer8* deviceBuffer);

    platform::d3d8::IDirect3D8* m_d3d = nullptr;
    platform::UINT m_adapter = platform::D3DADAPTER_DEFAULT;
    platform::D3DDEVTYPE m_deviceType = platform::D3DDEVTYPE_HAL;
    platform::d3d8::D3DPRESENT_PARAMETERS m_presentParameters{};
    platform::d3d8::IDirect3DDevice8* m_device = nullptr;
    platform::d3d8::D3DCAPS8 m_caps{};
    uint8_t m_resetPending = 0;
    platform::d3d8::IDirect3DSurface8* m_backBufferColour = nullptr;
    platform::d3d8::IDirect3DSurface8* m_backBufferDepth = nullptr;
    VertexBufferTable m_vertexBuffers;
    IndexBufferTable m_indexBuffers;
    TextureTable m_textures;
    RenderTargetTable m_renderTargets;
    DepthStencilTable m_depthStencilSurfaces;
    DeviceCaps* m_deviceCaps;
    const char* m_errorText = nullptr;
    // Whether the device can lock default-pool textures: dynamic textures
    // are made and filled in place.
    bool m_dynamicTextures = false;
};

} // namespace velmara::video
