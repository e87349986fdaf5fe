// Starting and stopping the video module: the driver, then the renderer.
#include "engine/video/Render2DFFP.h"
#include "engine/video/Video.h"

#include <new>

namespace velmara::video {

bool initialize(DriverConfig& config)
{
    if (!createDriverWithFallback(config))
        return false;
    g_render2D = new (std::nothrow) Render2DFFP();
    if (g_render2D && g_render2D->resetOrigin())
        return true;
    if (g_render2D)
        g_render2D->release();
    g_render2D = nullptr;
    releaseResources();
    return false;
}

void shutdown()
{
    if (g_render2D)
        g_render2D->release();
    g_render2D = nullptr;
    releaseResources();
}

} // namespace velmara::video
