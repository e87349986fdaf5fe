// Choosing the driver at start-up, and letting it go at shutdown.
#include "engine/video/DriverChoice.h"

#include "engine/app/FatalError.h"
#include "engine/core/String.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverFactories.h"
#include "engine/video/DriverStub.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/Texture.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"

#include <cstring>

namespace velmara::video {

std::vector<DepthStencilSurface*>* g_savedDepthStencilSurfaces = nullptr;
std::vector<Texture*>* g_savedTextures = nullptr;
std::vector<IndexBuffer*>* g_savedIndexBuffers = nullptr;
std::vector<VertexBuffer*>* g_savedVertexBuffers = nullptr;

namespace {

const DriverFactoryTable kBuiltIn = {
    createDriverD3D9ExWin32, createDriverD3D9Win32, createDriverOpenGL10Win32, createDriverD3D8Win32,
    createDriverStub,
};

const DriverFactoryTable* g_factories = &kBuiltIn;

// The saved objects still hold the reference the list gave them when a
// reset never completed; that reference goes with the vector.
template <class T>
void freeSaved(std::vector<T*>*& saved)
{
    if (!saved)
        return;
    for (T* object : *saved) {
        if (object)
            object->release();
    }
    delete saved;
    saved = nullptr;
}

void resetCaches()
{
    std::memset(g_viewport, 0, sizeof(g_viewport));
    for (Texture*& texture : g_boundTextures)
        texture = nullptr;
    std::memset(g_transformCache, 0, sizeof(g_transformCache));
    std::memset(g_transformIsIdentity, 0, sizeof(g_transformIsIdentity));
    std::memset(g_renderStates, 0, sizeof(g_renderStates));
    std::memset(g_textureStageStates, 0, sizeof(g_textureStageStates));
    std::memset(g_samplerStates, 0, sizeof(g_samplerStates));
}

void allocateSaved()
{
    freeSaved(g_savedDepthStencilSurfaces);
    freeSaved(g_savedTextures);
    freeSaved(g_savedIndexBuffers);
    freeSaved(g_savedVertexBuffers);
    g_savedDepthStencilSurfaces = new std::vector<DepthStencilSurface*>();
    g_savedTextures = new std::vector<Texture*>();
    g_savedIndexBuffers = new std::vector<IndexBuffer*>();
    g_savedVertexBuffers = new std::vector<VertexBuffer*>();
}

// Keeps the driver as g_driver when it was made, reports no error and
// initialises; else destroys it and leaves g_driver null.
bool tryDriver(IDriver* driver, DriverConfig& config)
{
    g_driver = driver;
    if (!g_driver)
        return false;
    if (!g_driver->getErrorText() && g_driver->initialize(config))
        return true;
    delete g_driver;
    g_driver = nullptr;
    return false;
}

} // namespace

const DriverFactoryTable& builtInDriverFactories() { return kBuiltIn; }

void setDriverFactories(const DriverFactoryTable* table) { g_factories = table ? table : &kBuiltIn; }

bool createDriver(DriverConfig& config)
{
    // A driver left from an earlier choice would otherwise be lost.
    delete g_driver;
    g_driver = nullptr;

    resetCaches();
    allocateSaved();
    g_renderTarget = nullptr;
    g_depthStencil = nullptr;
    std::memset(&g_deviceCaps, 0, sizeof(g_deviceCaps));

    const DriverFactoryTable& f = *g_factories;
    const bool chosen = tryDriver(f.d3d9Ex ? f.d3d9Ex() : nullptr, config) ||
                        tryDriver(f.d3d9 ? f.d3d9() : nullptr, config) ||
                        tryDriver(f.openGL10 ? f.openGL10(config) : nullptr, config) ||
                        tryDriver(f.d3d8 ? f.d3d8() : nullptr, config) ||
                        tryDriver(f.stub ? f.stub() : nullptr, config);
    if (!chosen)
        return false;

    g_driverConfig = config;
    g_backBufferSize[0] = config.window ? static_cast<int32_t>(config.window->clientSize.width) : 0;
    g_backBufferSize[1] = config.window ? static_cast<int32_t>(config.window->clientSize.height) : 0;
    if (g_driver->isReady()) {
        const int32_t viewport[4] = {0, 0, g_backBufferSize[0], g_backBufferSize[1]};
        setViewport(viewport);
        applyDefaultStates();
    }
    return true;
}

bool createDriverWithFallback(DriverConfig& config)
{
    if (createDriver(config))
        return true;
    // Every driver that failed is gone by now, so only the module's own
    // text can be shown.
    app::showFatalError(String("Crash!"), 1, 0, String("Can't create video driver."));
    releaseResources();
    return false;
}

void releaseResources()
{
    freeSaved(g_savedDepthStencilSurfaces);
    freeSaved(g_savedTextures);
    freeSaved(g_savedIndexBuffers);
    freeSaved(g_savedVertexBuffers);
    delete g_driver;
    g_driver = nullptr;
}

} // namespace velmara::video
