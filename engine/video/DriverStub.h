// The null video driver: the last resort of the driver choice, drawing nothing.
#pragma once

#include "engine/video/IDriver.h"

namespace velmara::video {

// Every operation returns at once. Registration succeeds for any object but
// leaves its handle at -1, and an object counts as registered when it is
// not null, so the engine runs unchanged with no device behind it.
class DriverStub : public IDriver {
public:
    // Sets one light and maps every format to itself in g_deviceCaps.
    DriverStub();
    ~DriverStub() override = default;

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
};

// A new stub, or null when it cannot be allocated.
IDriver* createDriverStub();

} // namespace velmara::video
