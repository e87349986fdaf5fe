// The engine's global video API: the current driver and 2D renderer, the
// driver choice, the state caches in front of the driver and the support
// for device resets.
#pragma once

#include "engine/core/Matrix.h"
#include "engine/video/IDriver.h"

#include <cstdint>
#include <vector>

namespace velmara::video {

class IRender2D;

constexpr uint32_t kTextureStageCount = 4;

// The current 2D renderer (a Render2DFFP), holding one reference; null
// before start-up and after shutdown.
extern IRender2D* g_render2D;
// The configuration the chosen driver was initialised with.
extern DriverConfig g_driverConfig;
// Width, height.
extern int32_t g_backBufferSize[2];
// Left, top, right, bottom: the rectangle last passed to the driver.
extern int32_t g_viewport[4];
// Null = nothing bound on that stage.
extern Texture* g_boundTextures[kTextureStageCount];
// Null = the back buffer.
extern RenderTarget* g_renderTarget;
// Null = the device's own depth buffer.
extern DepthStencilSurface* g_depthStencil;
extern Matrix4 g_transformCache[kTransformTypeCount];
// 1 while the cached matrix of that kind is known to be the identity.
extern uint8_t g_transformIsIdentity[kTransformTypeCount];
extern uint32_t g_renderStates[kRenderStateCount];
extern uint32_t g_textureStageStates[kTextureStageCount][kTextureStageStateCount];
extern uint32_t g_samplerStates[kTextureStageCount][kSamplerStateCount];
// The resources listed before a device reset, each holding one reference
// until it is registered again; null before the first driver choice.
extern std::vector<DepthStencilSurface*>* g_savedDepthStencilSurfaces;
extern std::vector<Texture*>* g_savedTextures;
extern std::vector<IndexBuffer*>* g_savedIndexBuffers;
extern std::vector<VertexBuffer*>* g_savedVertexBuffers;

// ---- Start-up and shutdown ----

// Chooses the driver, then creates the 2D renderer; false (with nothing
// left running) when either fails.
bool initialize(DriverConfig& config);
// createDriver, else the fatal box "Can't create video driver." and false.
bool createDriverWithFallback(DriverConfig& config);
// Tries Direct3D 9Ex, Direct3D 9, OpenGL 1.0, Direct3D 8 and the stub in
// that order and keeps the first that initialises; false when none does.
bool createDriver(DriverConfig& config);
// Releases the renderer, then the resources and the driver.
void shutdown();
// Frees the saved-resource vectors and destroys the driver.
void releaseResources();

IRender2D* getRender2D();
DriverConfig* getDriverConfig();
// Colour 32, depth 32, no stencil, vertical sync, full screen, no window;
// the refresh rate is left as it was.
void setDefaultConfig(DriverConfig& config);

// ---- Cached state ----
// A value reaches the driver only when it differs from the cached one.
// Stages and samplers at or past kTextureStageCount, and states past their
// tables, are ignored.

// The driver calls behind setRenderState and setTextureStageState, made
// once the value is known to differ: the cache is written, then the driver
// is called.
void sendRenderState(RenderState state, uint32_t value);
void sendTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);

// These two are inline, as a draw sets some twenty states and nearly all
// of them to the values they hold: a cached value costs no call.
inline void setRenderState(RenderState state, uint32_t value)
{
    const auto index = static_cast<uint32_t>(state);
    if (index < kRenderStateCount && g_renderStates[index] != value)
        sendRenderState(state, value);
}
uint32_t getRenderState(RenderState state);
inline void setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    const auto index = static_cast<uint32_t>(state);
    if (stage < kTextureStageCount && index < kTextureStageStateCount && g_textureStageStates[stage][index] != value)
        sendTextureStageState(stage, state, value);
}
void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
// Re-bound on every call while the texture's dirty flag is set.
void setTexture(uint32_t stage, Texture* texture);
// rect: left, top, right, bottom.
void setViewport(const int32_t* rect);
const int32_t* getViewport();
// Always reaches the driver.
void setTransform(TransformType type, const Matrix4& matrix);
// Reaches the driver only when the cached matrix is not known to be the
// identity; the driver reads the cached identity back through getTransform.
void resetTransform(TransformType type);
// Null for a kind past the table.
const Matrix4* getTransform(TransformType type);
// Unbinds the target from every stage it is bound on, then binds it;
// always reaches the driver.
void setRenderTarget(RenderTarget* target, DepthStencilSurface* surface);
// size: width, height. Nothing when size and windowed byte are the current
// ones; else the driver resizes and the viewport covers the new size.
void setBackBufferSize(const int32_t* size, uint8_t windowed);
// Width and height of the bound render target, else of the back buffer.
const int32_t* currentTargetSize();

// ---- Pass-throughs to the current driver ----
// Each does nothing (false, null) while there is no driver.

void clear(uint32_t flags, const uint32_t* colour, float depth);
bool beginScene();
bool present();
bool isReady();
const char* getErrorText();
// Triangle lists from the bound buffers; nothing for a count of 0.
void drawTriangles(uint32_t primitiveCount);
void drawIndexedTriangles(uint32_t primitiveCount, uint32_t vertexCount);
void drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                     uint32_t stride);
void setIndexBuffer(IndexBuffer* buffer);
void setVertexBuffer(VertexBuffer* buffer);
void disableLight(uint32_t index);

bool registerDepthStencilSurface(DepthStencilSurface* surface);
bool registerTexture(Texture* texture);
bool registerIndexBuffer(IndexBuffer* buffer);
bool registerVertexBuffer(VertexBuffer* buffer);
void unregisterDepthStencilSurface(DepthStencilSurface* surface);
void unregisterTexture(Texture* texture);
// Takes a texture that is unregistered or goes out of the record of bound
// textures, so that it (or another texture made later at its address)
// reaches the driver again when it is next bound.
void forgetBoundTexture(Texture* texture);
void unregisterIndexBuffer(IndexBuffer* buffer);
void unregisterVertexBuffer(VertexBuffer* buffer);
bool isDepthStencilSurfaceRegistered(DepthStencilSurface* surface);
bool isTextureRegistered(Texture* texture);
bool isIndexBufferRegistered(IndexBuffer* buffer);
bool isVertexBufferRegistered(VertexBuffer* buffer);

// ---- Device-reset support (called by the Direct3D drivers) ----

// True when any saved vector holds an object.
bool hasSavedResources();
// Lists the driver's registered resources into the saved vectors (vertex
// buffers, index buffers, textures, depth-stencil surfaces), each gaining
// one reference. Objects saved already are not saved twice, so a driver may
// call it again after a failed reset to take in what was registered since.
void saveResources();
// Registers every saved object again, drops its saved reference and
// empties the vectors.
void restoreResources();
// applyDefaultStates, then every render, stage and sampler state that was
// cached before it goes to the driver again where it differs.
void restoreStates();
// The driver's defaults, then the module's own defaults, sent and cached.
void applyDefaultStates();

// ---- Device capabilities ----

// The format a texture of this format is created in; NoFormat and values
// past the table are returned unchanged.
Format getFormatSubstitute(Format format);
// True when the device creates textures of the format itself.
bool isFormatSupported(Format format);

} // namespace velmara::video
