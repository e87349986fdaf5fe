// Reference counts, device loss and reset, and what a released device
// leaves behind.
#include "DeviceFixture.h"

namespace d3dtest {
namespace {

using Lifetime = DeviceFixture;

TEST_F(Lifetime, GetCallsReturnNewReferences)
{
    // The checks below expect this device to have a D24S8 depth surface as wide as the 16-pixel
    // back buffer.
    ASSERT_TRUE(makeDevice(false, 16, 16, true));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &back), D3D_OK);
    IDirect3DSurface9* again = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &again), D3D_OK);
    EXPECT_EQ(back, again);
    // Two references from outside: AddRef then Release tells the count.
    EXPECT_EQ(back->AddRef(), 3u);
    // The Release brings the count back to the two references taken by the two GetRenderTarget
    // calls; releasing again leaves only the one in back.
    EXPECT_EQ(back->Release(), 2u);
    again->Release();
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
    ASSERT_NE(depth, nullptr);
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(desc.Width, 16u);

    // Levels share their texture's count.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    // The texture starts at 1, GetSurfaceLevel raises the shared count to 2, and this AddRef makes
    // it 3.
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    // Releasing the level lowers the texture's own count from 2 to 1, so the texture's next
    // Release reaches 0 and frees both.
    EXPECT_EQ(level->Release(), 1u);
    EXPECT_EQ(texture->Release(), 0u);

    // These are the last references the test took, so each Get call above is matched by a Release.
    depth->Release();
    back->Release();
}

TEST_F(Lifetime, ResourcesKeepTheirDeviceAndReleaseFreesAll)
{
    ASSERT_TRUE(makeDevice(true, 16, 16));
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(96, 0, kVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    // Snapshot taken after the buffer and the surface reference exist, so any object freed by the
    // device release below would show as a drop.
    const unsigned live = testing::liveObjectCount();
    // The device's count drops to 0 from its holder, yet it lives on for
    // the buffer and the surface held.
    device_->Release();
    device_ = nullptr;
    deviceEx_ = nullptr;
    // The device must stay alive until the buffer and the back-buffer reference are both gone.
    EXPECT_TRUE(testing::hasDevice());
    EXPECT_EQ(testing::liveObjectCount(), live);
    buffer->Release();
    EXPECT_TRUE(testing::hasDevice());
    back->Release();
    // The last outside reference into the device is gone, so the device itself goes.
    EXPECT_FALSE(testing::hasDevice());
    d3d_->Release();
    // Both fixture pointers refer to the object just released, so they are cleared to stop later
    // use of a freed object.
    d3d_ = d3dEx_ = nullptr;
    // With the device, its resources and the Direct3D object all released, nothing may remain
    // alive.
    EXPECT_EQ(testing::liveObjectCount(), 0u);
}

TEST_F(Lifetime, ReleasedDeviceLetsTheWindowTakeANewContext)
{
    ASSERT_TRUE(makeDevice(false));
    releaseDevice();
    EXPECT_FALSE(testing::hasDevice());
    ASSERT_TRUE(makeDevice(true));
    EXPECT_TRUE(testing::hasDevice());
    // Reading the cleared colour back shows the second device really renders to the window, not
    // only that creation succeeded.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    EXPECT_EQ(backBuffer().at(0, 0), 0xFF336699u);
}

TEST_F(Lifetime, PlainResetIsRefusedWhileDefaultResourcesLive)
{
    ASSERT_TRUE(makeDevice(false, 16, 16));
    // A size unlike the 16 by 16 device, so the checks after the reset can tell that the new
    // parameters took effect.
    D3DPRESENT_PARAMETERS p = parameters(24, 20);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    IDirect3DTexture9* system = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    // Refused because of the default-pool texture; the system-memory texture does not block a
    // reset, as the successful call below shows.
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    // A failed reset leaves the device waiting for one that works.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    texture->Release();

    // A reference to the back buffer blocks it too.
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    // The default-pool texture is gone, but the outside reference to the back buffer is enough to
    // refuse the reset.
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    back->Release();

    // System-memory resources may stay.
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // Three reset calls were made and only the last succeeded, so the expected count is 1.
    EXPECT_EQ(testing::resetCount(), 1u);
    // The back buffer and the viewport both follow the 24 by 20 size passed to the reset.
    EXPECT_EQ(backBuffer().width, 24u);
    EXPECT_EQ(backBuffer().height, 20u);
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 24u);
    system->Release();
}

TEST_F(Lifetime, ExtendedResetKeepsResources)
{
    ASSERT_TRUE(makeDevice(true, 16, 16));
    // Every texel is opaque yellow, so any point of the quad drawn later must read 0xFFFFFF00.
    IDirect3DTexture9* texture = makeTexture(2, 2, std::vector<uint32_t>(4, 0xFFFFFF00u));
    ASSERT_NE(texture, nullptr);
    D3DPRESENT_PARAMETERS p = parameters(8, 8);
    // Unlike a plain Reset, the extended reset succeeds while the default-pool texture is still
    // alive.
    ASSERT_EQ(deviceEx_->ResetEx(&p, nullptr), D3D_OK);
    EXPECT_EQ(deviceEx_->CheckDeviceState(window_), D3D_OK);
    // Reset put every state back to its default: no lighting is turned off.
    usePixelSpace(8, 8);
    useUntexturedStates();
    // Stage 0 takes its colour straight from the texture, so the drawn pixel equals the texel and
    // shows that the texture's contents survived the reset.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->BeginScene();
    device_->SetTexture(0, texture);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFFu);
    device_->EndScene();
    EXPECT_EQ(backBuffer().at(4, 4), 0xFFFFFF00u);
    device_->SetTexture(0, nullptr);
    texture->Release();
    // The managed pool does not exist on 9Ex devices.
    IDirect3DTexture9* managed = nullptr;
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(Lifetime, LostDeviceReportsLostThenNotReset)
{
    ASSERT_TRUE(makeDevice(false, 16, 16));
    testing::loseDevice(1, 2);
    // The first Present after the loss already reports the device as lost.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Still lost, the device shows nothing, and draws do nothing harmful.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // The device keeps reporting lost for two TestCooperativeLevel calls around a refused Reset,
    // and only after that reports it is ready to be reset.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = parameters(16, 16);
    EXPECT_EQ(device_->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Makes the next Reset fail, which must leave the device in the not-reset state rather than
    // working or lost.
    testing::failResets(1);
    EXPECT_EQ(device_->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Three presents were attempted and only the last succeeded, so the count is 1.
    EXPECT_EQ(testing::presentCount(), 1u);
}

TEST_F(Lifetime, ExtendedPresentResults)
{
    ASSERT_TRUE(makeDevice(true, 16, 16));
    // The next PresentEx is made to return the occluded status; the call after it returns to
    // D3D_OK.
    testing::setPresentResult(S_PRESENT_OCCLUDED, 1);
    EXPECT_EQ(deviceEx_->PresentEx(nullptr, nullptr, nullptr, nullptr, 0), S_PRESENT_OCCLUDED);
    EXPECT_TRUE(SUCCEEDED(S_PRESENT_OCCLUDED));
    EXPECT_TRUE(SUCCEEDED(S_PRESENT_MODE_CHANGED));
    EXPECT_EQ(deviceEx_->PresentEx(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    // Both presents count, since the occluded status is a success code as the two SUCCEEDED checks
    // show.
    EXPECT_EQ(testing::presentCount(), 2u);
    testing::loseDevice(0);
    // After loss an extended device reports not-reset at once, with no lost phase, and a ResetEx
    // recovers it.
    EXPECT_EQ(deviceEx_->PresentEx(nullptr, nullptr, nullptr, nullptr, 0), D3DERR_DEVICELOST);
    EXPECT_EQ(deviceEx_->CheckDeviceState(window_), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS p = parameters(16, 16);
    EXPECT_EQ(deviceEx_->ResetEx(&p, nullptr), D3D_OK);
    EXPECT_EQ(deviceEx_->CheckDeviceState(window_), D3D_OK);
}

TEST_F(Lifetime, ReleasingABoundTargetFallsBackToTheBackBuffer)
{
    ASSERT_TRUE(makeDevice(false, 16, 16));
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                     nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device_->SetRenderTarget(0, surface);
    // The texture is bound for sampling as well, so both bindings must be dropped when the last
    // outside references go.
    device_->SetTexture(0, target);
    surface->Release();
    target->Release();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    // Pixel (8, 8) lies outside the 8 by 8 target, so the cleared colour there can only come from
    // the back buffer.
    EXPECT_EQ(backBuffer().at(8, 8), 0xFF00FF00u);
}

TEST_F(Lifetime, DeviceOutlivingItsWindowReleasesSafely)
{
    ASSERT_TRUE(makeDevice(false, 16, 16));
    ASSERT_TRUE(DestroyWindow(window_));
    // Cleared so nothing later uses the destroyed window handle.
    window_ = nullptr;
    // Presenting to a window that no longer exists is refused, yet the device must still release
    // cleanly afterwards.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    releaseDevice();
    EXPECT_FALSE(testing::hasDevice());
}

} // namespace
} // namespace d3dtest
