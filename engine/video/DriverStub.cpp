// The null video driver.
#include "engine/video/DriverStub.h"

#include <new>

namespace velmara::video {

// Writes the global g_deviceCaps, so making a stub replaces what an earlier driver set there;
// maxPointSize and the power-of-two and square flags are not touched and keep their earlier or
// zeroed values.
DriverStub::DriverStub()
{
    g_deviceCaps.maxActiveLights = 1;
    // Readers then decode every image in its own format.
    mapEveryFormatToItself(g_deviceCaps);
}

// The configuration is not read, so choosing the stub never fails at this step.
bool DriverStub::initialize(DriverConfig&) { return true; }
// Always true though no device exists, so code that waits for readiness goes on into the calls
// below, which do nothing.
bool DriverStub::isReady() { return true; }
void DriverStub::setBackBufferSize(const int32_t*) {}
void DriverStub::clear(uint32_t, const uint32_t*, float, uint32_t) {}
void DriverStub::setViewport(const int32_t*) {}
// A frame is never reported lost.
bool DriverStub::beginScene() { return true; }
bool DriverStub::present() { return true; }
void DriverStub::setTransform(TransformType, const Matrix4*) {}
void DriverStub::resetTransform(TransformType) {}
void DriverStub::setRenderState(RenderState, uint32_t) {}
void DriverStub::setTextureStageState(uint32_t, TextureStageState, uint32_t) {}
void DriverStub::setSamplerState(uint32_t, SamplerState, uint32_t) {}
void DriverStub::setDefaultStates() {}

// Null is the only failure: no table exists to fill, and no handle is written.
bool DriverStub::registerDepthStencilSurface(DepthStencilSurface* surface) { return surface != nullptr; }
bool DriverStub::registerTexture(Texture* texture) { return texture != nullptr; }
bool DriverStub::registerIndexBuffer(IndexBuffer* buffer) { return buffer != nullptr; }
bool DriverStub::registerVertexBuffer(VertexBuffer* buffer) { return buffer != nullptr; }
void DriverStub::unregisterDepthStencilSurface(DepthStencilSurface*) {}
void DriverStub::unregisterTexture(Texture*) {}
void DriverStub::unregisterIndexBuffer(IndexBuffer*) {}
void DriverStub::unregisterVertexBuffer(VertexBuffer*) {}
// Any non-null object counts, whether or not it was ever registered. For example,
// registerTexture(t), then unregisterTexture(t), still leaves isTextureRegistered(t) true.
bool DriverStub::isDepthStencilSurfaceRegistered(DepthStencilSurface* surface) { return surface != nullptr; }
bool DriverStub::isTextureRegistered(Texture* texture) { return texture != nullptr; }
bool DriverStub::isIndexBufferRegistered(IndexBuffer* buffer) { return buffer != nullptr; }
bool DriverStub::isVertexBufferRegistered(VertexBuffer* buffer) { return buffer != nullptr; }
// Nothing is appended, so the caller has no references to release.
void DriverStub::listDepthStencilSurfaces(std::vector<DepthStencilSurface*>&) {}
void DriverStub::listTextures(std::vector<Texture*>&) {}
void DriverStub::listIndexBuffers(std::vector<IndexBuffer*>&) {}
void DriverStub::listVertexBuffers(std::vector<VertexBuffer*>&) {}

// No argument is read, so any stage, count, offset or pointer passes without a check.
void DriverStub::setTexture(uint32_t, Texture*) {}
void DriverStub::setIndexBuffer(IndexBuffer*) {}
void DriverStub::setVertexBuffer(VertexBuffer*) {}
void DriverStub::setRenderTarget(RenderTarget*, DepthStencilSurface*) {}
void DriverStub::drawPrimitive(PrimitiveType, uint32_t, uint32_t) {}
void DriverStub::drawIndexedPrimitive(PrimitiveType, uint32_t, uint32_t, uint32_t, uint32_t) {}
void DriverStub::drawPrimitiveUP(VertexFormat, PrimitiveType, uint32_t, const void*, uint32_t) {}

void DriverStub::getCurrentDisplayMode(DisplayMode*) {}
// With a count of 0 no index is valid, and getDisplayMode leaves the record as it was.
uint32_t DriverStub::getDisplayModeCount() { return 0; }
void DriverStub::getDisplayMode(uint32_t, DisplayMode*) {}
void DriverStub::setLight(uint32_t, const Light*) {}
const char* DriverStub::getErrorText() { return nullptr; }

// Allocation failure gives null rather than an exception; the constructor, and with it the write
// to g_deviceCaps, runs only on success.
IDriver* createDriverStub()
{
    return new (std::nothrow) DriverStub();
}

} // namespace velmara::video
