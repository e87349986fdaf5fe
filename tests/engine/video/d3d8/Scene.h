// The scene both Direct3D layers draw for comparison: a 4 × 4 texture of
// four coloured quadrants, drawn point-sampled into the middle of a 32 × 32
// render target over a grey clear, then that target drawn 1:1 at (16, 16)
// of a 64 × 64 back buffer over a dark blue clear.
#pragma once

#include "platform/d3dgl/Testing.h"
#include "platform/window/Win32Types.h"

#include <cstdint>
#include <vector>

namespace scene {

constexpr int32_t kBackBufferSize = 64;
constexpr int32_t kTargetSize = 32;
constexpr uint32_t kTargetClear = 0xFF202020;
constexpr uint32_t kBackClear = 0xFF000040;

// Top row first, A8R8G8B8.
std::vector<uint32_t> texturePixels();

// The back buffer the scene should give.
uint32_t expectedPixel(int32_t x, int32_t y);

// The scene through the Direct3D 9 interface on a device of its own on the
// window; false when the device cannot be made.
bool drawThroughDirect3D9(platform::HWND window, platform::d3dgl::testing::Pixels& out);

} // namespace scene
