// The OpenGL 1.0 video driver: immediate-mode primitives from caller memory
// with per-vertex colour, the fixed-function states OpenGL 1.0 offers, and
// the transforms, in a WGL context on the main window.
#pragma once

#include "engine/core/Matrix.h"
#include "engine/video/IDriver.h"
#include "platform/wgl/WglTypes.h"

namespace velmara::video {

// A minimal driver: it has no textures, buffers, render targets, stage or
// sampler states, display modes or lights. Those operations do nothing and
// every registration succeeds without creating anything.
class DriverOpenGL10Win32 : public IDriver {
public:
    // Takes over the device context and the rendering context, current on
    // the calling thread, that the factory made.
    DriverOpenGL10Win32(platform::HDC deviceContext, platform::HGLRC renderingContext);
    // Lets go of the rendering context and the device context.
    ~DriverOpenGL10Win32() override;
    DriverOpenGL10Win32(const DriverOpenGL10Win32&) = delete;
    DriverOpenGL10Win32& operator=(const DriverOpenGL10Win32&) = delete;

    // Keeps the window and the point-size limit; always true.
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

    // Nothing is bound; the driver only notes whether stage 0 is asked to
    // sample a texture, which it cannot show.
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
    // Always null: creation failures are traced by the factory, not kept.
    const char* getErrorText() override;

private:
    // GL_MODELVIEW = world × view.
    void loadModelView();

    windowsystem::MainWindow* m_window = nullptr;
    platform::HDC m_deviceContext;
    platform::HGLRC m_renderingContext;
    uint32_t m_clearColour = 0;
    float m_clearDepth = 1.0f;
    uint32_t m_clearStencil = 0;
    Matrix4 m_world;
    Matrix4 m_view;
    DeviceCaps* m_caps;
    const char* m_errorText = nullptr;
    // A texture bound to stage 0: the primitives drawn meanwhile would show
    // their vertex colour where the texture belongs.
    bool m_stage0Textured = false;
};

// The version of a GL_VERSION text as major × 256 + minor: the leading
// number and the first digits after it. 0 for null or a text that does not
// start with a number.
uint32_t parseOpenGLVersion(const char* text);

// The creation trace of the factory writes nothing; the last text it was
// given stays readable (null when the last creation succeeded).
const char* lastOpenGL10CreationTrace();

} // namespace velmara::video
