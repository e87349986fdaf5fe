// What the Direct3D 9 and Direct3D 9Ex drivers share: the device's state,
// resources, drawing and its recovery after a loss.
#pragma once

#include "engine/video/DepthStencilSurfaceD3D9.h"
#include "engine/video/IDriver.h"
#include "engine/video/IndexBufferD3D9.h"
#include "engine/video/RenderTargetD3D9.h"
#include "engine/video/ResourceTableD3D9.h"
#include "engine/video/TextureD3D9.h"
#include "engine/video/VertexBufferD3D9.h"
#include "platform/d3d9/d3d9.h"

namespace velmara::video {

// Always windowed on the main window, with a copy swap effect and the
// default presentation interval. The two drivers differ only in the calls
// of the extended interfaces: display modes, device creation, depth-stencil
// surfaces, presenting and the device test of a reset.
class DriverD3D9Base : public IDriver {
public:
    static constexpr uint32_t kBufferCapacity = 1024;
    static constexpr uint32_t kTextureCapacity = 1024;
    static constexpr uint32_t kRenderTargetCapacity = 16;
    static constexpr uint32_t kDepthStencilCapacity = 16;
    // How often a reset tests the device, and the wait between two tests.
    static constexpr uint32_t kResetTries = 10;
    static constexpr uint32_t kResetWaitMs = 100;

    DriverD3D9Base();
    ~DriverD3D9Base() override;

    bool initialize(DriverConfig& config) override;
    bool isReady() override;
    void setBackBufferSize(const int32_t* size) override;
    void clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil) override;
    void setViewport(const int32_t* rect) override;
    bool beginScene() override;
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

    // Chooses the formats of the configuration; false when the adapter's
    // display mode cannot be read.
    virtual bool fillPresentParameters(DriverConfig& config, platform::D3DPRESENT_PARAMETERS* parameters);
    // Reads the device's capabilities into the driver and g_deviceCaps.
    virtual void readDeviceCaps();
    // Brings a lost or resized device back, with every registered resource
    // and cached state; false while it cannot be brought back yet.
    virtual bool resetDevice(bool sizeChanged);
    // Creates the device from the present parameters, trying hardware
    // vertex processing on a pure device, then mixed, then software.
    virtual bool createDevice();

    // Releases every device object of the registered resources and empties
    // the tables: vertex buffers, index buffers, textures, render targets,
    // then depth-stencil surfaces, each table from its last entry.
    void releaseAllResources();

    bool isDeviceLost() const { return m_deviceLost != 0; }
    const platform::D3DPRESENT_PARAMETERS& presentParameters() const { return m_presentParameters; }
    platform::IDirect3DDevice9* device() const { return m_device; }

protected:
    using VertexBufferTable = ResourceTableD3D9<VertexBuffer, VertexBufferD3D9, kBufferCapacity>;
    using IndexBufferTable = ResourceTableD3D9<IndexBuffer, IndexBufferD3D9, kBufferCapacity>;
    using TextureTable = ResourceTableD3D9<Texture, TextureD3D9, kTextureCapacity>;
    using RenderTargetTable = ResourceTableD3D9<RenderTarget, RenderTargetD3D9, kRenderTargetCapacity>;
    using DepthStencilTable =
        ResourceTableD3D9<DepthStencilSurface, DepthStencilSurfaceD3D9, kDepthStencilCapacity>;

    // The adapter's current display mode, through the call of the driver's
    // interface.
    virtual platform::HRESULT readAdapterMode(platform::D3DDISPLAYMODE& mode) = 0;
    virtual uint32_t adapterModeCount(platform::D3DFORMAT format) = 0;
    virtual platform::HRESULT enumerateAdapterMode(platform::D3DFORMAT format, uint32_t index,
                                                   platform::D3DDISPLAYMODE& mode) = 0;
    // The extended device, or null for the plain driver.
    virtual platform::IDirect3DDevice9Ex* extendedDevice() = 0;
    // Reset with the present parameters once (the first reset of a resize).
    virtual platform::HRESULT resetWithParameters() = 0;
    // One test of the reset loop, resetting when the device asks for it;
    // true when the device is usable and the loop may stop.
    virtual bool tryToRestore() = 0;
    // True when the device can be drawn with.
    virtual bool isDeviceUsable() = 0;

    // One creation of the device with the behaviour flags, through the call
    // of the driver's interface; stores the device on success.
    virtual platform::HRESULT createDeviceWithBehaviour(platform::DWORD behaviour) = 0;

    // Adds the objects registered now to the video module's saved lists,
    // so that objects registered while the device stays lost survive too.
    void saveRegisteredResources();

    // Mirrors Direct3D's result rule.
    static bool failed(platform::HRESULT result) { return result < 0; }

    uint32_t m_adapter = 0;
    platform::D3DDEVTYPE m_deviceType = platform::D3DDEVTYPE_HAL;
    platform::D3DPRESENT_PARAMETERS m_presentParameters{};
    platform::D3DCAPS9 m_caps{};
    uint8_t m_deviceLost = 0;
    // The back buffer's surfaces, kept while an engine target or depth
    // surface is bound in their place.
    platform::IDirect3DSurface9* m_savedColourSurface = nullptr;
    platform::IDirect3DSurface9* m_savedDepthSurface = nullptr;
    VertexBufferTable m_vertexBuffers;
    IndexBufferTable m_indexBuffers;
    TextureTable m_textures;
    DeviceCaps* m_deviceCaps;
    const char* m_errorText = nullptr;
    platform::IDirect3D9* m_d3d = nullptr;
    platform::IDirect3DDevice9* m_device = nullptr;
    RenderTargetTable m_renderTargets;
    DepthStencilTable m_depthStencilSurfaces;

private:
    void unbindDeviceObjects();
    void releaseSavedSurfaces();
    void fillDisplayMode(const platform::D3DDISPLAYMODE& from, DisplayMode* to) const;
};

} // namespace velmara::video
