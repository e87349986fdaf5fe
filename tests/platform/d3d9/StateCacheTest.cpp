// The device sends a texture unit, and the states a target's shape decides,
// to OpenGL only where they differ from what OpenGL holds. These cases make
// OpenGL change behind that record, or make a record stale, and check that
// every draw still samples and tests what its own states say: an upload
// that binds another texture, a stage changed, turned off and on again,
// and the depth test on a target with depth after draws on one without.
#include "DeviceFixture.h"

#include "platform/d3dgl/Gl.h"

namespace d3dtest {
namespace {

constexpr UINT kSize = 64; // the fixture's window
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF808080u;

class StateCache : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(true, kSize, kSize, true));
        usePixelSpace(kSize, kSize);
        useUntexturedStates();
    }

    void TearDown() override
    {
        if (device_ != nullptr) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            for (DWORD stage = 0; stage < 2; ++stage)
                device_->SetTexture(stage, nullptr);
        }
        DeviceFixture::TearDown();
    }

    IDirect3DTexture9* plain(uint32_t colour) { return makeTexture(4, 4, std::vector<uint32_t>(16, colour)); }

    // Stage `index` shows its texture alone; the stages after it are off.
    void showTexture(DWORD index)
    {
        device_->SetTextureStageState(index, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(index, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(index, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(index, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(index + 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device_->SetTextureStageState(index + 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }

    uint32_t drawnCentre(uint32_t colour = 0xFFFFFFFFu)
    {
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        drawQuad(0, 0, kSize, kSize, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        testing::Pixels pixels;
        EXPECT_TRUE(testing::readBackBuffer(pixels));
        return pixels.argb.empty() ? 0u : pixels.at(kSize / 2, kSize / 2) | 0xFF000000u;
    }

    // A quad over the whole target at depth `z`.
    void drawAtDepth(float z, uint32_t colour)
    {
        const float e = static_cast<float>(kSize) - 0.5f;
        const Vertex quad[4] = {
            {-0.5f, -0.5f, z, colour, 0, 0},
            {e, -0.5f, z, colour, 0, 0},
            {-0.5f, e, z, colour, 0, 0},
            {e, e, z, colour, 0, 0},
        };
        device_->SetFVF(kVertexFvf);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
};

TEST_F(StateCache, AnUploadToAnotherTextureLeavesEachStageItsOwn)
{
    showTexture(0);
    IDirect3DTexture9* red = plain(kRed);
    IDirect3DTexture9* blue = plain(kBlue);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    device_->SetTexture(0, red);
    EXPECT_EQ(drawnCentre(), kRed);
    // The upload binds the blue texture in OpenGL; the stage still has red.
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(blue->GetSurfaceLevel(0, &level), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    static_cast<uint32_t*>(locked.pBits)[0] = kBlue;
    ASSERT_EQ(level->UnlockRect(), D3D_OK);
    level->Release();
    EXPECT_EQ(drawnCentre(), kRed);
    device_->SetTexture(0, blue);
    EXPECT_EQ(drawnCentre(), kBlue);
    device_->SetTexture(0, nullptr);
    red->Release();
    blue->Release();
}

TEST_F(StateCache, AStageChangedOffAndOnAgainCombinesAsItsStatesSay)
{
    // Through the texture environment, whose settings are each sent only
    // when they change.
    testing::setStagePrograms(false);
    // Stage 1 halves the diffuse colour of stage 0 through a grey texture.
    IDirect3DTexture9* grey = plain(kGrey);
    ASSERT_NE(grey, nullptr);
    device_->SetTexture(1, grey);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    EXPECT_EQ(drawnCentre(), kGrey);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    EXPECT_EQ(drawnCentre(), 0xFFFFFFFFu);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(drawnCentre(), kGrey);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    EXPECT_EQ(drawnCentre(), 0xFFFFFFFFu);
    EXPECT_EQ(drawnCentre(kBlue), kBlue);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(drawnCentre(), kGrey);
    device_->SetTexture(1, nullptr);
    grey->Release();
    testing::setStagePrograms(true);
}

TEST_F(StateCache, TheDepthTestComesBackWithATargetThatHasDepth)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* targetSurface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);

    // The back buffer first, without a depth surface: a whole clear puts
    // it in the window's buffer, whose draws run without depth.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    EXPECT_TRUE(testing::backBufferOnWindow());
    drawAtDepth(0.75f, kBlue);
    ASSERT_EQ(device_->SetRenderTarget(0, targetSurface), D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    drawAtDepth(0.25f, kRed);
    drawAtDepth(0.75f, kGreen);  // behind: hidden
    // The back buffer without a depth surface: the same states draw with
    // no depth test there.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    drawAtDepth(0.75f, kBlue);
    // Back to the target and its depth: the far quad is hidden again.
    ASSERT_EQ(device_->SetRenderTarget(0, targetSurface), D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    drawAtDepth(0.75f, kGreen);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    testing::Pixels onTarget;
    ASSERT_TRUE(testing::readSurface(targetSurface, onTarget));
    EXPECT_EQ(onTarget.at(kSize / 2, kSize / 2) | 0xFF000000u, kRed);
    testing::Pixels onBackBuffer;
    ASSERT_TRUE(testing::readSurface(backBuffer, onBackBuffer));
    EXPECT_EQ(onBackBuffer.at(kSize / 2, kSize / 2) | 0xFF000000u, kBlue);

    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    depth->Release();
    backBuffer->Release();
    targetSurface->Release();
    target->Release();
}

} // namespace
} // namespace d3dtest
