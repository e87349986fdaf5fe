// The few video-module calls of the game's start-up, step and shutdown,
// gathered so the game reads them in one place.
#pragma once

#include "engine/video/IDriver.h"

#include <cstdint>

namespace velmara::video {
class IRender2D;
class RenderTarget;
class DepthStencilSurface;
} // namespace velmara::video

namespace ruvo::gamevideo {

// Chooses and starts the driver, then the 2D renderer.
bool start(velmara::video::DriverConfig& config);
// Magnification and minification filters of sampler 0 (and the mip filter
// when mip is set), through the state cache.
void setSamplerFilters(uint32_t filter, bool mip);
// Null binds the back buffer.
void bindTarget(velmara::video::RenderTarget* target, velmara::video::DepthStencilSurface* surface);
void clearDepth();
// The bound target's size, or the back buffer's.
void currentTargetSize(int32_t size[2]);
void backBufferSize(int32_t size[2]);
velmara::video::IRender2D* renderer();
// Releases the renderer (one reference), then the driver and the saved
// resources.
void releaseRenderer();
void releaseResources();

// The settings step's hooks on the video module.
void installSettingsServices();

} // namespace ruvo::gamevideo
