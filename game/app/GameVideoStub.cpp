// The game's video calls over the driver alone, until the video module
// with its chooser and state cache is in the tree.
#include "engine/video/DriverStub.h"
#include "engine/video/RenderTarget.h"
#include "engine/windowsystem/MainWindow.h"
#include "game/app/GameSettings.h"
#include "game/app/GameVideo.h"

namespace ruvo::gamevideo {

namespace {
// Back buffer size as last known: {0, 0} until start finds a window or the settings hook sets it.
int32_t s_backBuffer[2] = {0, 0};
// Last target passed to bindTarget; null means the back buffer.
velmara::video::RenderTarget* s_bound = nullptr;
// Windowed flag from the config at start, then from the settings hook.
bool s_windowed = false;
} // namespace

bool start(velmara::video::DriverConfig& config)
{
    // On a failed initialize the driver is deleted and the global reset to null, so the other
    // calls see no driver.
    velmara::video::g_driver = new velmara::video::DriverStub();
    if (!velmara::video::g_driver->initialize(config)) {
        delete velmara::video::g_driver;
        velmara::video::g_driver = nullptr;
        return false;
    }
    s_windowed = config.windowed != 0;
    if (config.window != nullptr) {
        // Taken from the window's client area; with no window the earlier values stay.
        s_backBuffer[0] = static_cast<int32_t>(config.window->clientSize.width);
        s_backBuffer[1] = static_cast<int32_t>(config.window->clientSize.height);
    }
    return true;
}

void setSamplerFilters(uint32_t filter, bool mip)
{
    // Does nothing before start or after releaseResources.
    if (velmara::video::g_driver == nullptr)
        return;
    using velmara::video::SamplerState;
    velmara::video::g_driver->setSamplerState(0, SamplerState::MagnificationFilter, filter);
    velmara::video::g_driver->setSamplerState(0, SamplerState::MinificationFilter, filter);
    if (mip)
        velmara::video::g_driver->setSamplerState(0, SamplerState::MipFilter, filter);
}

void bindTarget(velmara::video::RenderTarget* target, velmara::video::DepthStencilSurface* surface)
{
    // Recorded even without a driver, so the size queries still follow the binding.
    s_bound = target;
    if (velmara::video::g_driver != nullptr)
        velmara::video::g_driver->setRenderTarget(target, surface);
}

void currentTargetSize(int32_t size[2])
{
    if (s_bound != nullptr) {
        // The bound target wins: a 256x128 target gives {256, 128} whatever the back buffer is.
        size[0] = static_cast<int32_t>(s_bound->width());
        size[1] = static_cast<int32_t>(s_bound->height());
        return;
    }
    backBufferSize(size);
}

void backBufferSize(int32_t size[2])
{
    size[0] = s_backBuffer[0];
    size[1] = s_backBuffer[1];
}

velmara::video::IRender2D* renderer()
{
    // No 2D renderer here, so callers always get null, and releaseRenderer has nothing to release.
    return nullptr;
}

void releaseRenderer() {}

void releaseResources()
{
    delete velmara::video::g_driver;
    velmara::video::g_driver = nullptr;
    // Dropping the binding makes currentTargetSize fall back to the back buffer size.
    s_bound = nullptr;
}

void installSettingsServices()
{
    g_settingsServices.videoWindowed = []() { return s_windowed; };
    g_settingsServices.setBackBufferSize = [](int32_t width, int32_t height, bool windowed) {
        // Only the cached values change and no driver call is made, so backBufferSize and the
        // videoWindowed hook see the new values.
        s_backBuffer[0] = width;
        s_backBuffer[1] = height;
        s_windowed = windowed;
    };
}

} // namespace ruvo::gamevideo
