// A window with a Direct3D 9 (or 9Ex) device on it, reached through the
// library table as the engine's drivers reach it, plus small helpers to
// draw quads in pixel coordinates. The tests need a real OpenGL context:
// without a display they are skipped, with one a missing context fails.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace d3dtest {

using namespace platform;
namespace testing = platform::d3dgl::testing;

// The engine's vertex: position, ARGB colour, one texture coordinate set.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Direct3DCreate9Function create9() const;
    Direct3DCreate9ExFunction create9Ex() const;
    D3DPRESENT_PARAMETERS parameters(UINT width, UINT height, bool depth = false) const;
    // A device of the back-buffer size; `extended` for 9Ex.
    bool makeDevice(bool extended, UINT width = 32, UINT height = 32, bool depth = false);
    void releaseDevice();

    // Pixel space of the current target: (x, y) with y down, via an
    // orthographic projection, identity world and view.
    void usePixelSpace(UINT width, UINT height);
    // The rectangle [left, right) × [top, bottom) of pixels, corners at the
    // −0.5 offsets that put texel centres on pixel centres.
    void drawQuad(int left, int top, int right, int bottom, uint32_t colour, float u0 = 0.0f, float v0 = 0.0f,
                  float u1 = 1.0f, float v1 = 1.0f);
    // Plain drawing: no lighting, no culling, no depth, diffuse colour.
    void useUntexturedStates();
    // An A8R8G8B8 (or other 32-bit) texture of these top-row-first pixels.
    IDirect3DTexture9* makeTexture(UINT width, UINT height, const std::vector<uint32_t>& pixels,
                                   D3DFORMAT format = D3DFMT_A8R8G8B8);
    testing::Pixels backBuffer();

    HWND window_ = nullptr;
    HMODULE library_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3D9Ex* d3dEx_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DDevice9Ex* deviceEx_ = nullptr;
};

} // namespace d3dtest
