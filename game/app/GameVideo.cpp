// The game's calls into the video module.
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "game/app/GameSettings.h"
#include "game/app/GameVideo.h"

namespace ruvo::gamevideo {

bool start(velmara::video::DriverConfig& config)
{
    // Hands the config straight to the video module's initialize and returns its result unchanged.
    return velmara::video::initialize(config);
}

void setSamplerFilters(uint32_t filter, bool mip)
{
    using velmara::video::SamplerState;
    // Only sampler 0 is touched, and magnification and minification always get the same filter;
    // the mip filter is set only when mip is true, otherwise it keeps whatever it had.
    velmara::video::setSamplerState(0, SamplerState::MagnificationFilter, filter);
    velmara::video::setSamplerState(0, SamplerState::MinificationFilter, filter);
    if (mip)
        velmara::video::setSamplerState(0, SamplerState::MipFilter, filter);
}

void bindTarget(velmara::video::RenderTarget* target, velmara::video::DepthStencilSurface* surface)
{
    velmara::video::setRenderTarget(target, surface);
}

void clearDepth()
{
    // Clears depth only, to 1.0.
    velmara::video::clear(velmara::video::kClearDepth, nullptr, 1.0f);
}

void currentTargetSize(int32_t size[2])
{
    // Copies the two values the module returns, so size must have room for two.
    const int32_t* current = velmara::video::currentTargetSize();
    size[0] = current[0];
    size[1] = current[1];
}

void backBufferSize(int32_t size[2])
{
    // Read from the module's global, with no query to the driver.
    size[0] = velmara::video::g_backBufferSize[0];
    size[1] = velmara::video::g_backBufferSize[1];
}

velmara::video::IRender2D* renderer()
{
    return velmara::video::g_render2D;
}

void releaseRenderer()
{
    // Releases only a non-null renderer, but clears the pointer either way, so a second call does
    // nothing and renderer() then returns null.
    if (velmara::video::g_render2D != nullptr)
        velmara::video::g_render2D->release();
    velmara::video::g_render2D = nullptr;
}

void releaseResources()
{
    velmara::video::releaseResources();
}

void installSettingsServices()
{
    // The config's windowed field counts as windowed when it is nonzero.
    g_settingsServices.videoWindowed = []() { return velmara::video::g_driverConfig.windowed != 0; };
    g_settingsServices.setBackBufferSize = [](int32_t width, int32_t height, bool windowed) {
        const int32_t size[2] = {width, height};
        // Packs width and height into a two-element array and passes windowed as 1 or 0.
        velmara::video::setBackBufferSize(size, windowed ? 1 : 0);
    };
}

} // namespace ruvo::gamevideo
