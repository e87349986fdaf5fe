// The device core: one OpenGL context on the device window, the back buffer
// as a framebuffer object, the bound targets, resources and states, the
// draws, Present, and loss and reset. Rendering to framebuffer objects
// stores the rows top row first, so uploaded images, render targets and
// read-back all agree with Direct3D; Present shows the back buffer flipped
// on the window. While the back buffer has the window's size and format,
// a frame that begins by clearing it whole is drawn straight into the
// window's own buffer instead (rows bottom first, mirrored by OpenGL's
// upper-left clip origin), with the auto depth-stencil surface in the window's
// depth buffer; their contents move to the framebuffer objects whenever
// something needs them there, and read-back flips the window's rows.
#pragma once

#include "platform/d3dgl/Buffer.h"
#include "platform/d3dgl/FixedFunction.h"
#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/Surface.h"
#include "platform/d3dgl/Texture.h"
#include "platform/d3dgl/Values.h"
#include "platform/d3dgl/VertexLayout.h"

#include <memory>
#include <vector>

struct SDL_Window;

namespace platform::d3dgl {

// What a device is created or reset with.
struct PresentSetup {
    HWND window = nullptr;
    UINT width = 0;          // 0: the window's client size
    UINT height = 0;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;
    bool autoDepthStencil = false;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    DWORD presentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

class Device {
public:
    // D3D_OK with the device, D3DERR_NOTAVAILABLE when the window has no
    // OpenGL, D3DERR_INVALIDCALL for parameters it cannot take.
    static HRESULT create(const PresentSetup& setup, std::unique_ptr<Device>& out);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The most recently created device still alive, or null.
    static Device* current();

    // Makes this device's context current (a no-op when it is).
    void makeCurrent();

    // ---- State of the device.
    HRESULT testCooperativeLevel();
    // `checkResources`: refuse while default-pool resources or references to
    // the device's own surfaces live (the non-Ex rule).
    HRESULT reset(const PresentSetup& setup, bool checkResources);
    HRESULT present();
    void loseNow() { lost_ = true; }
    unsigned presentCount() const { return presents_; }
    unsigned resetCount() const { return resets_; }
    HWND window() const { return windowHandle_; }
    UINT maxTextureSize() const { return maxTextureSize_; }
    float maxPointSize() const { return maxPointSize_; }
    unsigned textureUnits() const { return textureUnits_; }

    // ---- Resources. Default-pool resources are counted for reset.
    void resourceCreated(D3DPOOL pool) { if (pool == D3DPOOL_DEFAULT) ++defaultResources_; }
    void resourceDestroyed(D3DPOOL pool) { if (pool == D3DPOOL_DEFAULT) --defaultResources_; }
    // Outside references to the device's own surfaces, kept by the facade.
    void setOwnSurfaceReferences(unsigned count) { ownSurfaceReferences_ = count; }
    // A resource going away is unbound first.
    void forget(const Surface* surface);
    void forget(const Texture* texture);
    void forget(const Buffer* buffer);

    HRESULT createDepthStencil(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out);
    HRESULT createPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                               std::unique_ptr<Surface>& out);
    HRESULT createBuffer(Buffer::Kind kind, UINT length, DWORD usage, DWORD fvfOrFormat, D3DPOOL pool,
                         std::unique_ptr<Buffer>& out);
    HRESULT updateSurface(Surface* source, const RECT* sourceRect, Surface* dest, const POINT* destPoint);
    HRESULT updateTexture(Texture* source, Texture* dest);

    Surface* backBuffer() const { return backBuffer_.get(); }
    Surface* autoDepthStencil() const { return autoDepth_.get(); }

    // ---- Targets.
    HRESULT setRenderTarget(DWORD index, Surface* surface);
    Surface* renderTarget() const { return target_; }
    HRESULT setDepthStencil(Surface* surface);
    Surface* depthStencil() const { return depth_; }

    // ---- Frame.
    HRESULT beginScene();
    HRESULT endScene();
    HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT setViewport(const D3DVIEWPORT9* viewport);
    const D3DVIEWPORT9& viewport() const { return viewport_; }
    FixedFunction& states() { return states_; }
    HRESULT setTexture(DWORD stage, Texture* texture);
    HRESULT setFvf(DWORD fvf);
    HRESULT setStreamSource(UINT stream, Buffer* buffer, UINT offset, UINT stride);
    HRESULT setIndices(Buffer* buffer);

    HRESULT drawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount);
    HRESULT drawIndexedPrimitive(D3DPRIMITIVETYPE kind, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT drawPrimitiveUp(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride);

    // Makes the waiting clear, if any, then draws the gathered draws, if
    // any, as one OpenGL draw. Called whenever something they depend on is
    // about to change or be read: a target, the viewport, a texture's
    // contents, a clear, a read-back, a reset and Present.
    void flushDraws();
    // OpenGL draws made since the device was created, for tests.
    unsigned glDrawCount() const { return glDraws_; }
    // OpenGL clears made since the device was created, for tests.
    unsigned glClearCount() const { return glClears_; }

    // ---- Read-back for tests: a colour surface as top-row-first A8R8G8B8.
    bool readPixels(Surface* surface, unsigned& width, unsigned& height, std::vector<uint32_t>& argb);
    // Whether the back buffer's contents are in the window's own buffer.
    bool backBufferOnWindow() const { return windowColour_; }
    // Moves the back buffer and the auto depth-stencil surface off the
    // window into their framebuffer objects, where the device keeps them
    // until the next whole clear.
    void moveOffWindow();

private:
    Device(SDL_Window* window, void* context);
    bool windowAlive() const;
    Surface* usableDepth() const;
    bool makeBackBuffer(const PresentSetup& setup);
    void resetStates();
    // `needsDepth`: whether what comes next reads or writes depth or stencil.
    void bindTargets(bool needsDepth);
    bool drawNeedsDepth() const;
    // The flags of a clear less the depth or stencil clear that would
    // leave the bound depth-stencil surface as it is, noting what it holds.
    DWORD keepChangingClears(DWORD count, DWORD flags, float z, DWORD stencil);
    // A draw may write the bound depth-stencil surface: what it holds is
    // no longer known.
    void depthWritable();
    void attachBackBuffer();
    bool windowFits() const;
    void moveColourOffWindow();
    void moveDepth(bool toWindow);
    // The back buffer as the window's buffer holds it, top row first.
    bool readWindow(std::vector<uint32_t>& argb);
    void setSwapInterval();
    HRESULT draw(D3DPRIMITIVETYPE kind, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                 const void* indices, GLenum indexType);
    // Adds a draw to the gathered ones; false for a draw that must be made
    // on its own.
    // `worldOnCpu`: the draw's positions are to go through the world
    // transform here; such draws gather whatever their world transform.
    // The layout of a vertex format, decoded once while the format stays.
    const VertexLayout& layoutOf(DWORD fvf);
    // Moves the back buffer's colour into the window's buffer when the strip
    // of four vertices about to be drawn covers it whole and opaque.
    void takeWindowUnder(const uint8_t* vertices, UINT stride);
    bool gather(D3DPRIMITIVETYPE kind, unsigned count, const uint8_t* vertices, UINT stride, bool worldOnCpu);

    SDL_Window* window_;
    void* context_;
    HWND windowHandle_ = nullptr;
    PresentSetup setup_;
    GLuint drawFramebuffer_ = 0;
    GLuint backFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint whiteTexture_ = 0;
    std::unique_ptr<Surface> backBuffer_;
    std::unique_ptr<Surface> autoDepth_;
    Surface* target_ = nullptr;
    Surface* depth_ = nullptr;
    D3DVIEWPORT9 viewport_{};
    FixedFunction states_;
    DWORD fvf_ = 0;
    VertexLayout layout_;
    DWORD layoutFvf_ = 0;
    bool layoutKnown_ = false;
    Buffer* stream_ = nullptr;
    UINT streamOffset_ = 0;
    UINT streamStride_ = 0;
    Buffer* indices_ = nullptr;
    bool targetsDirty_ = true;
    // The surfaces attached to the draw framebuffer, while known.
    struct DrawAttached {
        bool valid = false;
        const Surface* colour = nullptr;
        const Surface* depth = nullptr;
    };
    DrawAttached drawAttached_;
    // The window's own buffer can hold an 8-bit RGBA back buffer, and a
    // 24-bit depth with 8-bit stencil.
    bool windowRgba8_ = false;
    bool windowDepth24Stencil8_ = false;
    // Where the back buffer's and the auto depth-stencil's contents are:
    // in the window's buffer or in their framebuffer objects.
    bool windowColour_ = false;
    bool windowDepth_ = false;
    // What is bound: the window's buffer (and with its depth attached).
    bool boundWindow_ = false;
    bool boundWindowDepth_ = false;
    bool inScene_ = false;
    bool lost_ = false;
    unsigned presents_ = 0;
    unsigned resets_ = 0;
    int defaultResources_ = 0;
    unsigned ownSurfaceReferences_ = 0;
    UINT maxTextureSize_ = 2048;
    float maxPointSize_ = 64.0f;
    unsigned textureUnits_ = 8;

    // Consecutive draws of one vertex format and kind of primitive under the
    // same states, their vertices copied in the order OpenGL would take
    // them (strips become lists), waiting to be drawn as one. Where the
    // world transform can be applied on the CPU, the positions are copied
    // through it, and draws under different world transforms gather too.
    struct Gathered {
        bool open = false;
        bool worldOnCpu = false;
        GLenum mode = 0;
        DWORD fvf = 0;
        UINT stride = 0;
        unsigned count = 0;
        std::size_t bytes = 0;          // of vertices in use
        std::vector<uint8_t> vertices;  // kept between gatherings
    };
    Gathered gathered_;
    // A clear waits for the next flush, like the draws after it: the first
    // OpenGL call of a frame waits until the window system has taken the
    // last frame, and the frame's draws are gathered meanwhile. The targets,
    // viewport and depth surface it clears cannot change before then, as
    // each change flushes first.
    struct PendingClear {
        bool open = false;
        DWORD flags = 0;
        D3DCOLOR colour = 0;
        float z = 1.0f;
        DWORD stencil = 0;
        std::vector<D3DRECT> rects;  // none: the whole viewport
    };
    PendingClear pendingClear_;
    void runPendingClear();
    // The parts of the viewport that a clear of these rectangles (none: the
    // whole viewport) reaches, as left, top, right, bottom.
    template <typename Area>
    void forEachClearArea(const std::vector<D3DRECT>& rects, Area&& area) const;
    // A draw's vertices put through its world transform.
    std::vector<uint8_t> transformed_;
    unsigned glDraws_ = 0;
    unsigned glClears_ = 0;
};

} // namespace platform::d3dgl
