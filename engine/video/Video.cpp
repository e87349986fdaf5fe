// The video module's state caches and its pass-throughs to the driver.
#include "engine/video/Video.h"

#include "engine/video/RenderTarget.h"
#include "engine/video/Texture.h"

namespace velmara::video {

IRender2D* g_render2D = nullptr;
DriverConfig g_driverConfig = {};
int32_t g_backBufferSize[2] = {0, 0};
int32_t g_viewport[4] = {0, 0, 0, 0};
Texture* g_boundTextures[kTextureStageCount] = {};
RenderTarget* g_renderTarget = nullptr;
DepthStencilSurface* g_depthStencil = nullptr;
Matrix4 g_transformCache[kTransformTypeCount] = {};
// All 0 at start, although the cached matrices start zeroed rather than as identities, so the
// first resetTransform of each kind reaches the driver.
uint8_t g_transformIsIdentity[kTransformTypeCount] = {};
// The caches start at 0, so setting any state, stage state or sampler state to 0 before it was
// ever sent counts as cached and does not reach the driver.
uint32_t g_renderStates[kRenderStateCount] = {};
uint32_t g_textureStageStates[kTextureStageCount][kTextureStageStateCount] = {};
uint32_t g_samplerStates[kTextureStageCount][kSamplerStateCount] = {};

namespace {

// Width and height handed out by currentTargetSize for a bound target.
int32_t g_targetSize[2] = {0, 0};

constexpr Matrix4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

} // namespace

IRender2D* getRender2D() { return g_render2D; }

DriverConfig* getDriverConfig() { return &g_driverConfig; }

void setDefaultConfig(DriverConfig& config)
{
    config.colourBits = 32;
    config.depthBits = 32;
    config.stencil = 0;
    config.vsync = 1;
    config.windowed = 0;
    config.window = nullptr;
}

// ---- Cached state ----

// The cache is written before the driver is called: a driver may read the
// cache back (the OpenGL driver takes the blend pair from it).

void sendRenderState(RenderState state, uint32_t value)
{
    // The state index is not checked here; setRenderState checks it before calling, and other
    // callers must keep it below kRenderStateCount.
    g_renderStates[static_cast<uint32_t>(state)] = value;
    if (g_driver)
        g_driver->setRenderState(state, value);
}

uint32_t getRenderState(RenderState state)
{
    const auto index = static_cast<uint32_t>(state);
    return index < kRenderStateCount ? g_renderStates[index] : 0;
}

void sendTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    // Stage and state are not checked here; setTextureStageState checks both before calling.
    g_textureStageStates[stage][static_cast<uint32_t>(state)] = value;
    if (g_driver)
        g_driver->setTextureStageState(stage, state, value);
}

void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    const auto index = static_cast<uint32_t>(state);
    // The range checks and the cache comparison sit out of line here, unlike the inline render and
    // stage-state setters.
    if (sampler >= kTextureStageCount || index >= kSamplerStateCount || g_samplerStates[sampler][index] == value)
        return;
    g_samplerStates[sampler][index] = value;
    if (g_driver)
        g_driver->setSamplerState(sampler, state, value);
}

void setTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kTextureStageCount)
        return;
    // A dirty texture goes to the driver each time, so that the driver
    // uploads its pixels at the next bind.
    if (g_boundTextures[stage] == texture && (!texture || !texture->isDirty()))
        return;
    g_boundTextures[stage] = texture;
    if (g_driver)
        g_driver->setTexture(stage, texture);
}

void setViewport(const int32_t* rect)
{
    if (!rect)
        return;
    if (g_viewport[0] == rect[0] && g_viewport[1] == rect[1] && g_viewport[2] == rect[2] &&
        g_viewport[3] == rect[3])
        return;
    // The driver is handed the module's copy, not the caller's rect.
    for (int i = 0; i < 4; ++i)
        g_viewport[i] = rect[i];
    if (g_driver)
        g_driver->setViewport(g_viewport);
}

const int32_t* getViewport() { return g_viewport; }

void setTransform(TransformType type, const Matrix4& matrix)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= kTransformTypeCount)
        return;
    g_transformCache[index] = matrix;
    // Cleared even when the matrix given is an identity, so the next resetTransform of that kind
    // always reaches the driver.
    g_transformIsIdentity[index] = 0;
    if (g_driver)
        g_driver->setTransform(type, &matrix);
}

void resetTransform(TransformType type)
{
    const auto index = static_cast<uint32_t>(type);
    // E.g. setTransform, then resetTransform twice: the first reset sends, the second returns here
    // on the flag.
    if (index >= kTransformTypeCount || g_transformIsIdentity[index])
        return;
    g_transformCache[index] = kIdentity;
    g_transformIsIdentity[index] = 1;
    if (g_driver)
        g_driver->resetTransform(type);
}

const Matrix4* getTransform(TransformType type)
{
    const auto index = static_cast<uint32_t>(type);
    return index < kTransformTypeCount ? &g_transformCache[index] : nullptr;
}

void setRenderTarget(RenderTarget* target, DepthStencilSurface* surface)
{
    // A target cannot be drawn into while it is sampled.
    if (target) {
        // Every stage is checked, as the same target may be bound on several.
        for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
            if (g_boundTextures[stage] != target)
                continue;
            g_boundTextures[stage] = nullptr;
            // The driver is told the stage is empty before it is told of the new target, so the
            // target is no longer sampled when it is bound.
            if (g_driver)
                g_driver->setTexture(stage, nullptr);
        }
    }
    // A null target skips the unbinding and selects the back buffer.
    g_renderTarget = target;
    g_depthStencil = surface;
    if (g_driver)
        g_driver->setRenderTarget(target, surface);
}

void setBackBufferSize(const int32_t* size, uint8_t windowed)
{
    if (!size)
        return;
    // A change of the windowed byte alone also passes, with the same size.
    if (size[0] == g_backBufferSize[0] && size[1] == g_backBufferSize[1] && windowed == g_driverConfig.windowed)
        return;
    g_backBufferSize[0] = size[0];
    g_backBufferSize[1] = size[1];
    g_driverConfig.windowed = windowed;
    if (g_driver)
        g_driver->setBackBufferSize(size);
    // The driver resizes first, then the viewport is set to cover the whole back buffer, e.g. 1280
    // by 720 gives 0, 0, 1280, 720; setViewport skips the driver when that rectangle is already
    // cached.
    const int32_t viewport[4] = {0, 0, g_backBufferSize[0], g_backBufferSize[1]};
    setViewport(viewport);
}

const int32_t* currentTargetSize()
{
    if (!g_renderTarget)
        return g_backBufferSize;
    // Each call writes the same static array, so a pointer from an earlier call shows the latest
    // target's size.
    g_targetSize[0] = g_renderTarget->width();
    g_targetSize[1] = g_renderTarget->height();
    return g_targetSize;
}

// ---- Pass-throughs ----

void clear(uint32_t flags, const uint32_t* colour, float depth)
{
    if (g_driver)
        g_driver->clear(flags, colour, depth, 0);
}

bool beginScene() { return g_driver && g_driver->beginScene(); }

bool present() { return g_driver && g_driver->present(); }

bool isReady() { return g_driver && g_driver->isReady(); }

const char* getErrorText() { return g_driver ? g_driver->getErrorText() : nullptr; }

void drawTriangles(uint32_t primitiveCount)
{
    // Draws from vertex 0 of the bound vertex buffer.
    if (g_driver && primitiveCount != 0)
        g_driver->drawPrimitive(PrimitiveType::TriangleList, 0, primitiveCount);
}

void drawIndexedTriangles(uint32_t primitiveCount, uint32_t vertexCount)
{
    // Both start values passed are 0; vertexCount is handed to the driver unchanged.
    if (g_driver && primitiveCount != 0)
        g_driver->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, vertexCount, 0, primitiveCount);
}

void drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                     uint32_t stride)
{
    if (g_driver)
        g_driver->drawPrimitiveUP(format, type, primitiveCount, vertices, stride);
}

void setIndexBuffer(IndexBuffer* buffer)
{
    if (g_driver)
        g_driver->setIndexBuffer(buffer);
}

void setVertexBuffer(VertexBuffer* buffer)
{
    if (g_driver)
        g_driver->setVertexBuffer(buffer);
}

void disableLight(uint32_t index)
{
    // A null light is passed for the given index.
    if (g_driver)
        g_driver->setLight(index, nullptr);
}

bool registerDepthStencilSurface(DepthStencilSurface* surface)
{
    return g_driver && g_driver->registerDepthStencilSurface(surface);
}

bool registerTexture(Texture* texture) { return g_driver && g_driver->registerTexture(texture); }

bool registerIndexBuffer(IndexBuffer* buffer) { return g_driver && g_driver->registerIndexBuffer(buffer); }

bool registerVertexBuffer(VertexBuffer* buffer) { return g_driver && g_driver->registerVertexBuffer(buffer); }

void unregisterDepthStencilSurface(DepthStencilSurface* surface)
{
    if (g_driver)
        g_driver->unregisterDepthStencilSurface(surface);
}

void unregisterTexture(Texture* texture)
{
    if (g_driver)
        g_driver->unregisterTexture(texture);
    // Done even with no driver, so the record never holds a pointer to a texture that was
    // unregistered.
    forgetBoundTexture(texture);
}

void forgetBoundTexture(Texture* texture)
{
    if (!texture)
        return;
    for (Texture*& bound : g_boundTextures) {
        if (bound == texture)
            bound = nullptr;
    }
}

void unregisterIndexBuffer(IndexBuffer* buffer)
{
    if (g_driver)
        g_driver->unregisterIndexBuffer(buffer);
}

void unregisterVertexBuffer(VertexBuffer* buffer)
{
    if (g_driver)
        g_driver->unregisterVertexBuffer(buffer);
}

bool isDepthStencilSurfaceRegistered(DepthStencilSurface* surface)
{
    return g_driver && g_driver->isDepthStencilSurfaceRegistered(surface);
}

bool isTextureRegistered(Texture* texture) { return g_driver && g_driver->isTextureRegistered(texture); }

bool isIndexBufferRegistered(IndexBuffer* buffer) { return g_driver && g_driver->isIndexBufferRegistered(buffer); }

bool isVertexBufferRegistered(VertexBuffer* buffer)
{
    return g_driver && g_driver->isVertexBufferRegistered(buffer);
}

// ---- Device capabilities ----

Format getFormatSubstitute(Format format)
{
    const auto index = static_cast<uint32_t>(format);
    // Values past the table come back unchanged, with no lookup.
    return index < kFormatCount ? g_deviceCaps.formatSubstitutes[index] : format;
}

bool isFormatSupported(Format format)
{
    const auto index = static_cast<uint32_t>(format);
    // Supported only when the table maps the format to itself; a format mapped to another is
    // created as that other and reported false.
    return index < kFormatCount && g_deviceCaps.formatSubstitutes[index] == format;
}

} // namespace velmara::video
