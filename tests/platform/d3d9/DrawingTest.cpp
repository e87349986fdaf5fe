// What reaches the pixels: clears, the half-pixel rule, top row first in
// uploads and targets, blending, alpha test, stage operations, filters.
#include "DeviceFixture.h"

namespace d3dtest {
namespace {

class Drawing : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(true, 16, 16));
        usePixelSpace(16, 16);
        useUntexturedStates();
    }

    // Draws one opaque quad over a cleared background and reads it back.
    uint32_t blendedOver(uint32_t background, uint32_t colour)
    {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        drawQuad(0, 0, 16, 16, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return backBuffer().at(8, 8);
    }
};

TEST_F(Drawing, ClearTouchesOnlyTheViewport)
{
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 viewport{2, 3, 4, 5, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    // Direct3D clears with every write mask on.
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    testing::Pixels pixels = backBuffer();
    ASSERT_EQ(pixels.width, 16u);
    ASSERT_EQ(pixels.height, 16u);
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(pixels.at(x, y), inside ? 0xFF00FF00u : 0xFFFF0000u) << x << "," << y;
        }
    }
}

TEST_F(Drawing, ClearRectanglesAreCutByTheViewport)
{
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D3DVIEWPORT9 viewport{4, 4, 8, 8, 0.0f, 1.0f};
    device_->SetViewport(&viewport);
    const D3DRECT rect{0, 0, 6, 6};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    testing::Pixels pixels = backBuffer();
    EXPECT_EQ(pixels.at(3, 3), 0xFF000000u);
    EXPECT_EQ(pixels.at(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.at(6, 6), 0xFF000000u);
}

TEST_F(Drawing, ClearOfDepthWithoutDepthSurfaceIsRefused)
{
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(Drawing, QuadCoversExactlyItsPixels)
{
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    drawQuad(3, 2, 7, 5, 0xFF0000FFu);
    device_->EndScene();
    testing::Pixels pixels = backBuffer();
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(pixels.at(x, y), inside ? 0xFF0000FFu : 0xFF000000u) << x << "," << y;
        }
    }
}

} // namespace
} // namespace d3dtest
