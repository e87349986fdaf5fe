// A back buffer kept in its own framebuffer object moves into the window's
// buffer under a draw that covers all of it and lets nothing of it show,
// as under a whole clear; any draw that leaves a pixel of it, or may,
// keeps it where it is. Either way the pixels are those of the frame drawn
// without the window.
#include "DeviceFixture.h"
#include "tests/support/DifferingColours.h"

#include <cmath>
#include <functional>
#include <string>

namespace d3dtest {
namespace {

constexpr UINT kSize = 64; // the fixture's window

struct Case {
    std::string name;
    std::function<void(IDirect3DDevice9*)> states;
    std::function<void()> draw;
    bool takesWindow;
};

class WindowCover : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(true, kSize, kSize));
    }

    // The frame: a background and a small quad drawn while the window is
    // refused, then the case's draw with the window allowed (or not).
    testing::Pixels frame(const Case& c, bool windowAllowed)
    {
        const D3DVIEWPORT9 whole{0, 0, kSize, kSize, 0.0f, 1.0f};
        device_->SetViewport(&whole);
        // The window's own buffer is left holding another picture, which
        // would show if the frame took the window wrongly.
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FFu, 1.0f, 0), D3D_OK);
        EXPECT_TRUE(testing::backBufferOnWindow());
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        testing::setBackBufferOnWindow(false);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        usePixelSpace(kSize, kSize);
        useUntexturedStates();
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        drawQuad(4, 4, 12, 12, 0xFF00FF00u);
        testing::setBackBufferOnWindow(windowAllowed);
        c.states(device_);
        c.draw();
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(testing::backBufferOnWindow(), windowAllowed && c.takesWindow) << c.name;
        testing::Pixels pixels = backBuffer();
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        testing::setBackBufferOnWindow(true);
        return pixels;
    }
};

void noStates(IDirect3DDevice9*) {}

TEST_F(WindowCover, OnlyADrawOverEveryPixelThatHidesThemAllTakesTheWindow)
{
    const int n = static_cast<int>(kSize);
    const std::vector<Case> cases = {
        {"opaque quad over the whole buffer", noStates, [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, true},
        {"quad beyond every edge", noStates, [&] { drawQuad(-5, -7, n + 3, n + 9, 0xFF808080u); }, true},
        {"one column short", noStates, [&] { drawQuad(0, 0, n - 1, n, 0xFF808080u); }, false},
        {"one row short", noStates, [&] { drawQuad(0, 1, n, n, 0xFF808080u); }, false},
        {"opaque colours under a source-alpha blend and the alpha test",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
             d->SetRenderState(D3DRS_ALPHAREF, 1);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         },
         [&] { drawQuad(0, 0, n, n, 0xFFFF0000u); }, true},
        {"translucent colours blended",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
         },
         [&] { drawQuad(0, 0, n, n, 0x80FF0000u); }, false},
        {"additive blend",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         },
         [&] { drawQuad(0, 0, n, n, 0xFF400000u); }, false},
        {"alpha test that drops fragments",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
             d->SetRenderState(D3DRS_ALPHAREF, 0x90);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         },
         [&] { drawQuad(0, 0, n, n, 0x80FF0000u); }, false},
        {"clockwise strip culled", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); },
         [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, false},
        {"clockwise strip kept", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); },
         [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, true},
        {"blue not written",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_COLORWRITEENABLE,
                               D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_ALPHA);
         },
         [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, false},
        {"behind the far plane",
         [](IDirect3DDevice9* d) {
             D3DMATRIX world{};
             for (int i = 0; i < 4; ++i)
                 world.m[i][i] = 1.0f;
             world.m[3][2] = 2.0f;
             d->SetTransform(D3DTS_WORLD, &world);
         },
         [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, false},
        {"turned a little",
         [](IDirect3DDevice9* d) {
             // Turned about the centre: still over most pixels, but not a
             // rectangle along the pixel rows.
             const float a = 0.02f, c = static_cast<float>(kSize) / 2.0f;
             D3DMATRIX world{};
             world.m[0][0] = std::cos(a);
             world.m[0][1] = std::sin(a);
             world.m[1][0] = -std::sin(a);
             world.m[1][1] = std::cos(a);
             world.m[2][2] = 1.0f;
             world.m[3][0] = c - c * std::cos(a) + c * std::sin(a);
             world.m[3][1] = c - c * std::sin(a) - c * std::cos(a);
             world.m[3][3] = 1.0f;
             d->SetTransform(D3DTS_WORLD, &world);
         },
         [&] { drawQuad(-8, -8, n + 8, n + 8, 0xFF808080u); }, false},
        {"viewport smaller than the buffer",
         [](IDirect3DDevice9* d) {
             const D3DVIEWPORT9 v{0, 0, kSize / 2, kSize, 0.0f, 1.0f};
             d->SetViewport(&v);
         },
         [&] { drawQuad(0, 0, n, n, 0xFF808080u); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Pixels offWindow = frame(c, false);
        const testing::Pixels drawn = frame(c, true);
        ASSERT_EQ(drawn.width, offWindow.width);
        ASSERT_EQ(drawn.height, offWindow.height);
        EXPECT_EQ(velmara::test::differingColours(drawn, offWindow), 0u);
        // Where the case leaves the earlier frame, it is still there.
        if (c.name == "one column short") {
            EXPECT_EQ(drawn.at(kSize - 1, 8) | 0xFF000000u, 0xFF203040u);
        } else if (c.name == "one row short") {
            EXPECT_EQ(drawn.at(20, 0) | 0xFF000000u, 0xFF203040u);
        } else if (c.name == "clockwise strip culled" || c.name == "behind the far plane" ||
                   c.name == "alpha test that drops fragments") {
            EXPECT_EQ(drawn.at(8, 8) | 0xFF000000u, 0xFF00FF00u);
        } else if (c.takesWindow) {
            EXPECT_NE(drawn.at(8, 8) | 0xFF000000u, 0xFF00FF00u);
        }
    }
}

} // namespace
} // namespace d3dtest
