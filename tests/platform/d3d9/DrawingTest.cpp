// What reaches the pixels: clears, the half-pixel rule, top row first in
// uploads and targets, blending, alpha test, stage operations, filters.
#include "DeviceFixture.h"

#include "platform/d3dgl/Gl.h"

#include <cstring>

namespace d3dtest {
namespace {

// The fixture starts every test with a 16×16 Ex device that has no depth surface, pixel-space
// transforms and untextured states, so a quad of diffuse colour can be drawn over the whole back
// buffer.
class Drawing : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // GTEST_SKIP and ASSERT in the base SetUp only leave that function. This check stops a
        // device from being made when there is no window or library.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(true, 16, 16));
        usePixelSpace(16, 16);
        useUntexturedStates();
    }

    // Every state the layer turned into OpenGL calls was one OpenGL took.
    void TearDown() override
    {
        // The OpenGL error check runs only once a device has been made.
        if (device_ != nullptr) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        DeviceFixture::TearDown();
    }

    // A render-target texture and its one level; false when either fails.
    bool makeTarget(UINT width, UINT height, D3DFORMAT format, IDirect3DTexture9*& texture,
                    IDirect3DSurface9*& surface)
    {
        // The && keeps GetSurfaceLevel from running on a texture that was never made. The caller
        // owns both references and must release them.
        return device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                      nullptr) == D3D_OK &&
            texture->GetSurfaceLevel(0, &surface) == D3D_OK;
    }

    // Draws one opaque quad over a cleared background and reads it back.
    uint32_t blendedOver(uint32_t background, uint32_t colour)
    {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        drawQuad(0, 0, 16, 16, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        // The quad covers the whole 16×16 buffer, so pixel (8, 8) is covered and lies away from
        // the edges.
        return backBuffer().at(8, 8);
    }
};

TEST_F(Drawing, ClearTouchesOnlyTheViewport)
{
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    // The viewport is X, Y, Width, Height, so it covers columns 2 to 5 and rows 3 to 7, which
    // matches the inside test below.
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
    // The rectangle (0, 0)–(6, 6) meets the viewport (4, 4)–(12, 12) only in (4, 4)–(6, 6). On the
    // diagonal, pixels 4 and 5 turn white while 3 and 6 stay black.
    const D3DRECT rect{0, 0, 6, 6};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    testing::Pixels pixels = backBuffer();
    EXPECT_EQ(pixels.at(3, 3), 0xFF000000u);
    EXPECT_EQ(pixels.at(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.at(6, 6), 0xFF000000u);
}

// A clear waits, like the draws after it, for the next change of target or
// viewport, a read-back or the present: each must still land in its order,
// on its own target and inside its own viewport.
TEST_F(Drawing, ClearsAndGatheredDrawsLandInTheirOrder)
{
    IDirect3DSurface9* backSurface = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &backSurface), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    ASSERT_TRUE(makeTarget(8, 8, D3DFMT_A8R8G8B8, target, surface));

    constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
    constexpr uint32_t kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    // On the back buffer, green fills 0–7, the blue rectangle covers 4–11 and white covers 10–13.
    // Pixel (5, 2) stays green because it lies above the blue rectangle, and (14, 14) is outside
    // every draw, so it keeps the red clear.
    drawQuad(0, 0, 8, 8, kGreen);
    const D3DRECT rect{4, 4, 12, 12};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    drawQuad(10, 10, 14, 14, kWhite);
    // Another target: the back buffer's clears and draws are made first.
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    // The pixel transform must follow each target's size, so it is set again after each switch.
    usePixelSpace(8, 8);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kYellow, 1.0f, 0), D3D_OK);
    drawQuad(2, 2, 4, 4, kGreen);
    ASSERT_EQ(device_->SetRenderTarget(0, backSurface), D3D_OK);
    usePixelSpace(16, 16);
    // A clear of a corner, then the viewport back to the whole buffer.
    D3DVIEWPORT9 corner{12, 0, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&corner), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kCyan, 1.0f, 0), D3D_OK);
    // Resetting the viewport before EndScene checks that the waiting corner clear keeps the
    // viewport it was issued with.
    D3DVIEWPORT9 whole{0, 0, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&whole), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    const testing::Pixels pixels = backBuffer();
    EXPECT_EQ(pixels.at(1, 1), kGreen);
    EXPECT_EQ(pixels.at(5, 2), kGreen);
    EXPECT_EQ(pixels.at(6, 6), kBlue);
    EXPECT_EQ(pixels.at(9, 9), kBlue);
    EXPECT_EQ(pixels.at(11, 11), kWhite);
    EXPECT_EQ(pixels.at(13, 13), kWhite);
    EXPECT_EQ(pixels.at(14, 14), kRed);
    EXPECT_EQ(pixels.at(13, 1), kCyan);
    EXPECT_EQ(pixels.at(11, 1), kRed);
    EXPECT_EQ(pixels.at(13, 5), kRed);
    testing::Pixels drawn;
    // The target must hold its own yellow clear, with green only at columns and rows 2–3.
    ASSERT_TRUE(testing::readSurface(surface, drawn));
    EXPECT_EQ(drawn.at(0, 0), kYellow);
    EXPECT_EQ(drawn.at(2, 2), kGreen);
    EXPECT_EQ(drawn.at(3, 3), kGreen);
    EXPECT_EQ(drawn.at(4, 4), kYellow);
    // All three references are released so that TearDown's live-object check passes.
    surface->Release();
    target->Release();
    backSurface->Release();
}

TEST_F(Drawing, ClearOfDepthWithoutDepthSurfaceIsRefused)
{
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Three calls are refused: a depth clear when the fixture's device has no depth surface, a
    // clear with no flags, and a rectangle count of 1 with no rectangles.
    EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(Drawing, QuadCoversExactlyItsPixels)
{
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    // The corners lie at 2.5–6.5 across and 1.5–4.5 down, so exactly columns 3–6 and rows 2–4 turn
    // blue.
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

TEST_F(Drawing, TexturedQuadThroughRenderTargetKeepsEveryTexel)
{
    // Four rows of four distinct texels, the first row being the top one.
    std::vector<uint32_t> texels(16);
    // Red rises by 16 per texel, green falls by 16, and blue marks the first column, so every
    // texel differs and a misplaced or flipped texel shows. Texel 0 is 0xFF00FFFF and texel 15 is
    // 0xFFF00F10.
    for (unsigned i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 16u) << 16 | (255u - i * 16u) << 8 | (i % 4 == 0 ? 0xFFu : 0x10u);
    IDirect3DTexture9* image = makeTexture(4, 4, texels);
    ASSERT_NE(image, nullptr);
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;
    ASSERT_TRUE(makeTarget(8, 8, D3DFMT_X8R8G8B8, target, targetSurface));
    IDirect3DSurface9* backSurface = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &backSurface), D3D_OK);

    // Colour and alpha both come from the texture alone, so texels reach the target unchanged.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);

    ASSERT_EQ(device_->SetRenderTarget(0, targetSurface), D3D_OK);
    usePixelSpace(8, 8);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    device_->SetTexture(0, image);
    // The 4×4 quad at (2, 1) puts texel (x, y) on target pixel (2 + x, 1 + y), with the first row
    // on top.
    drawQuad(2, 1, 6, 5, 0xFFFFFFFFu);
    device_->EndScene();

    testing::Pixels inTarget;
    ASSERT_TRUE(testing::readSurface(targetSurface, inTarget));
    EXPECT_EQ(inTarget.at(2, 1), texels[0]);
    EXPECT_EQ(inTarget.at(5, 4), texels[15]);
    EXPECT_EQ(inTarget.at(1, 1), 0xFF000000u);

    // The target 1:1 onto the back buffer at (4, 6).
    ASSERT_EQ(device_->SetRenderTarget(0, backSurface), D3D_OK);
    usePixelSpace(16, 16);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0);
    device_->BeginScene();
    // The whole 8×8 target lands at (4, 6), so texel (x, y) ends up at (6 + x, 7 + y). Pixel (4,
    // 6) shows the target's black clear.
    device_->SetTexture(0, target);
    drawQuad(4, 6, 12, 14, 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    device_->EndScene();

    testing::Pixels pixels = backBuffer();
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(pixels.at(4 + 2 + x, 6 + 1 + y), texels[y * 4 + x]) << x << "," << y;
    }
    EXPECT_EQ(pixels.at(4, 6), 0xFF000000u);
    // (3, 6) lies left of the quad, and (12, 14) lies past its right and bottom edges, so both
    // keep the grey clear.
    EXPECT_EQ(pixels.at(3, 6), 0xFF202020u);
    EXPECT_EQ(pixels.at(12, 14), 0xFF202020u);

    targetSurface->Release();
    backSurface->Release();
    target->Release();
    image->Release();
}

TEST_F(Drawing, TargetMadeAfterAnotherWentIsDrawnIntoItself)
{
    // The second target may take the first one's place and OpenGL name;
    // what is drawn must reach the second one's own storage.
    IDirect3DSurface9* backSurface = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &backSurface), D3D_OK);
    const uint32_t colours[2] = {0xFFFF0000u, 0xFF00FF00u};
    // Each pass makes a target, clears it, reads it back and releases it, so the second target is
    // made after the first one is gone.
    for (uint32_t colour : colours) {
        IDirect3DTexture9* target = nullptr;
        IDirect3DSurface9* surface = nullptr;
        ASSERT_TRUE(makeTarget(8, 8, D3DFMT_X8R8G8B8, target, surface));
        ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        testing::Pixels pixels;
        ASSERT_TRUE(testing::readSurface(surface, pixels));
        EXPECT_EQ(pixels.at(3, 3), colour);
        // The back buffer is bound again before the target's references are released.
        ASSERT_EQ(device_->SetRenderTarget(0, backSurface), D3D_OK);
        surface->Release();
        target->Release();
    }
    backSurface->Release();
}

TEST_F(Drawing, BindingATargetMakesTheViewportTheWholeTarget)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                     nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    D3DVIEWPORT9 small{1, 1, 2, 2, 0.0f, 1.0f};
    device_->SetViewport(&small);
    // Binding the target resets the viewport to the whole 8×4 target and drops the 2×2 one set
    // before.
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 now{};
    device_->GetViewport(&now);
    EXPECT_EQ(now.X, 0u);
    EXPECT_EQ(now.Y, 0u);
    EXPECT_EQ(now.Width, 8u);
    EXPECT_EQ(now.Height, 4u);
    // A viewport larger than the target is refused.
    D3DVIEWPORT9 large{0, 0, 16, 16, 0.0f, 1.0f};
    EXPECT_EQ(device_->SetViewport(&large), D3DERR_INVALIDCALL);
    surface->Release();
    target->Release();
}

TEST_F(Drawing, BlendStatePairs)
{
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    struct Case {
        DWORD source, dest, op;
        uint32_t background, colour, expected;
    };
    // Each case lists the source factor, destination factor, operation, background, drawn colour
    // and expected result. In the first case red is 0xFF × 0x80/255 ≈ 0x80 and blue is 0xFF × (1 −
    // 0x80/255) ≈ 0x7F. REVSUBTRACT takes destination minus source per channel: 0x80 − 0x20 =
    // 0x60, 0x80 − 0x40 = 0x40, 0x80 − 0x60 = 0x20. SUBTRACT swaps the operands and gives the same
    // numbers, and MAX keeps the larger channel, 0xE0 in blue.
    const Case cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFF102030u, 0xFF203040u, 0xFF305070u},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 0xFFFFFFFFu, 0xFF808080u, 0xFF808080u},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xFF808080u, 0xFFFF0000u, 0xFF800000u},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0xFF808080u, 0xFF204060u, 0xFF604020u},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, 0xFF204060u, 0xFF808080u, 0xFF604020u},
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MAX, 0xFF2080E0u, 0xFF808080u, 0xFF8080E0u},
    };
    for (const Case& c : cases) {
        device_->SetRenderState(D3DRS_SRCBLEND, c.source);
        device_->SetRenderState(D3DRS_DESTBLEND, c.dest);
        device_->SetRenderState(D3DRS_BLENDOP, c.op);
        // The back buffer is X8R8G8B8: its alpha reads as 1.
        uint32_t got = blendedOver(c.background, c.colour);
        // Only red, green and blue are compared, each within 1 to allow for rounding.
        EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), static_cast<int>((c.expected >> 16) & 0xFF), 1)
            << c.source << "/" << c.dest << "/" << c.op;
        EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), static_cast<int>((c.expected >> 8) & 0xFF), 1);
        EXPECT_NEAR(static_cast<int>(got & 0xFF), static_cast<int>(c.expected & 0xFF), 1);
    }
}

TEST_F(Drawing, AlphaTestComparesWithTheReference)
{
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    // With GREATER and a reference of 0x80, alpha 0x80 is equal, not greater, so the quad is
    // rejected and the background stays; alpha 0x81 passes.
    EXPECT_EQ(blendedOver(0xFF000000u, 0x80FFFFFFu), 0xFF000000u);
    EXPECT_EQ(blendedOver(0xFF000000u, 0x81FFFFFFu), 0xFFFFFFFFu);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // With the test off and blending off, even alpha 0 draws the colour.
    EXPECT_EQ(blendedOver(0xFF000000u, 0x00FFFFFFu), 0xFFFFFFFFu);
}

TEST_F(Drawing, CullModesFollowDirect3DWinding)
{
    // The strip's triangles are clockwise on screen.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // CCW culls counter-clockwise triangles, so the clockwise strip is drawn; CW culls it and the
    // background stays.
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFFFFFFFFu), 0xFFFFFFFFu);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFFFFFFFFu), 0xFF000000u);
}

TEST_F(Drawing, X8TexturesSampleWithAlphaOne)
{
    // Alpha bytes of 0 in an X8 texture do not make it transparent.
    IDirect3DTexture9* texture = makeTexture(2, 2, std::vector<uint32_t>(4, 0x0000FF00u), D3DFMT_X8R8G8B8);
    ASSERT_NE(texture, nullptr);
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // If the X8 byte were read as alpha 0, SRCALPHA/INVSRCALPHA would leave the red background.
    // Pure green shows that alpha reads as 1.
    EXPECT_EQ(blendedOver(0xFFFF0000u, 0xFFFFFFFFu), 0xFF00FF00u);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Drawing, StageOperations)
{
    IDirect3DTexture9* texture = makeTexture(2, 2, std::vector<uint32_t>(4, 0x80FF8040u));
    ASSERT_NE(texture, nullptr);
    device_->SetTexture(0, texture);
    // Sets stage 0 with the texture as argument 1 and the diffuse colour as argument 2, for both
    // colour and alpha.
    auto stage = [&](DWORD colourOp, DWORD alphaOp) {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    };
    // Modulate: texture × diffuse per channel.
    stage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    // Texture 0xFF8040 times diffuse 0x808080 gives red 0xFF × 0x80/255 ≈ 0x80, green 0x80 ×
    // 0x80/255 ≈ 0x40 and blue 0x40 × 0x80/255 ≈ 0x20.
    uint32_t got = blendedOver(0xFF000000u, 0xFF808080u);
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), 0x80, 1);
    EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), 0x20, 1);
    stage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    // SELECTARG1 takes the texture colour and ignores the diffuse one; SELECTARG2 does the
    // opposite.
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFF123456u), 0xFFFF8040u);
    stage(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFF123456u), 0xFF123456u);
    // A disabled first stage passes the diffuse colour untextured.
    stage(D3DTOP_DISABLE, D3DTOP_DISABLE);
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFF123456u), 0xFF123456u);
    // Alpha disabled on stage 0 passes the diffuse alpha: blended at 50%.
    stage(D3DTOP_SELECTARG1, D3DTOP_DISABLE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The texture's red is blended at the diffuse alpha 0x80 over black, which gives about 0x80
    // red.
    got = blendedOver(0xFF000000u, 0x80000000u);
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), 0x80, 1);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // A second stage modulating the first one's result; a disabled second
    // stage ends the chain.
    stage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    device_->SetTexture(1, texture);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    // Stage 1 multiplies the texture by stage 0's result, which is the texture again. Green
    // becomes 0x80 × 0x80/255 ≈ 0x40 and blue 0x40 × 0x40/255 ≈ 0x10.
    got = blendedOver(0xFF000000u, 0xFFFFFFFFu);
    EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), 0x10, 1);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // With stage 1 disabled, the output is stage 0's texture colour alone.
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFFFFFFFFu), 0xFFFF8040u);
    device_->SetTexture(0, nullptr);
    device_->SetTexture(1, nullptr);
    texture->Release();
}

TEST_F(Drawing, OneLevelTextureUnderLinearMipFilterIsTextured)
{
    IDirect3DTexture9* texture = makeTexture(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    ASSERT_NE(texture, nullptr);
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The texture has only one level, yet a linear mip filter must still sample it, so green
    // modulated by white stays green.
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFFFFFFFFu), 0xFF00FF00u);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Drawing, LightingWithoutNormalsGivesAmbientOfTheVertexColour)
{
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    // A white ambient light times an ambient material taken from the vertex colour gives the
    // vertex colour. The fixture's vertex format has no normals.
    device_->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    device_->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    EXPECT_EQ(blendedOver(0xFF000000u, 0xFF406080u), 0xFF406080u);
    // With the material as the ambient source (all zero), the vertex is black.
    device_->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    EXPECT_EQ(blendedOver(0xFFFFFFFFu, 0xFF406080u), 0xFF000000u);
}

TEST_F(Drawing, DirectionalLightLightsNormalsFacingIt)
{
    struct LitVertex {
        float x, y, z, nx, ny, nz;
        uint32_t colour;
    };
    const uint32_t colour = 0xFF80C040u;
    // The corners at −0.5 and 15.5 cover the whole 16×16 buffer. The normals point along −z,
    // against the light's +z direction, so the quad faces the light at full strength.
    const LitVertex quad[4] = {{-0.5f, -0.5f, 0, 0, 0, -1, colour},
                               {15.5f, -0.5f, 0, 0, 0, -1, colour},
                               {-0.5f, 15.5f, 0, 0, 0, -1, colour},
                               {15.5f, 15.5f, 0, 0, 0, -1, colour}};
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_AMBIENT, 0);
    // This test draws with its own vertices and FVF rather than drawQuad.
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    auto draw = [&]() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        device_->BeginScene();
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);
        device_->EndScene();
        return backBuffer().at(8, 8);
    };
    device_->LightEnable(0, TRUE);
    // Full light on a white light gives back the vertex colour, within 1 per channel.
    const uint32_t lit = draw();
    EXPECT_NEAR(static_cast<int>((lit >> 16) & 0xFF), 0x80, 1);
    EXPECT_NEAR(static_cast<int>((lit >> 8) & 0xFF), 0xC0, 1);
    EXPECT_NEAR(static_cast<int>(lit & 0xFF), 0x40, 1);
    device_->LightEnable(0, FALSE);
    // With the light off and ambient at 0 the quad is black, not the blue clear, which shows it
    // was still drawn.
    EXPECT_EQ(draw(), 0xFF000000u);
}

TEST_F(Drawing, TextureCoordinateIndexChoosesTheSet)
{
    struct TwoSets {
        float x, y, z;
        uint32_t colour;
        float u0, v0, u1, v1;
    };
    // Left half red, right half green; set 0 samples the left, set 1 the right.
    IDirect3DTexture9* texture =
        makeTexture(2, 1, std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u});
    ASSERT_NE(texture, nullptr);
    // u 0.25 is the centre of the left texel of the 2-wide texture and 0.75 the centre of the
    // right one, while v 0.5 is the middle of the single row. Every vertex has the same
    // coordinates, so the whole quad is one colour.
    const TwoSets quad[4] = {{-0.5f, -0.5f, 0, 0xFFFFFFFFu, 0.25f, 0.5f, 0.75f, 0.5f},
                             {15.5f, -0.5f, 0, 0xFFFFFFFFu, 0.25f, 0.5f, 0.75f, 0.5f},
                             {-0.5f, 15.5f, 0, 0xFFFFFFFFu, 0.25f, 0.5f, 0.75f, 0.5f},
                             {15.5f, 15.5f, 0, 0xFFFFFFFFu, 0.25f, 0.5f, 0.75f, 0.5f}};
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    for (DWORD set : {0u, 1u}) {
        // TEXCOORDINDEX chooses which of the two coordinate sets in the TEX2 vertex stage 0 reads.
        device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, set);
        device_->BeginScene();
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TwoSets)), D3D_OK);
        device_->EndScene();
        EXPECT_EQ(backBuffer().at(8, 8), set == 0 ? 0xFFFF0000u : 0xFF00FF00u);
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Drawing, EveryUploadFormatIsReadAsDirect3DLaysItOut)
{
    struct Case {
        D3DFORMAT format;
        std::vector<uint8_t> texel; // one texel (or a 4×4 block), little-endian
        uint32_t expected;          // colour × alpha over black
    };
    // Each case writes the texel's bytes in Direct3D's memory layout and expects the texel colour
    // scaled by its alpha over black.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x40, 0x80, 0xC0, 0xFF}, 0xFFC08040u},
        {D3DFMT_X8R8G8B8, {0x40, 0x80, 0xC0, 0x00}, 0xFFC08040u},
        {D3DFMT_R5G6B5, {0xE0, 0x07}, 0xFF00FF00u},
        {D3DFMT_X1R5G5B5, {0x1F, 0x00}, 0xFF0000FFu},
        {D3DFMT_A1R5G5B5, {0x00, 0x7C}, 0xFF000000u},
        {D3DFMT_A1R5G5B5, {0x00, 0xFC}, 0xFFFF0000u},
        {D3DFMT_A4R4G4B4, {0x0F, 0xF0}, 0xFF0000FFu},
        {D3DFMT_L8, {0x80}, 0xFF808080u},
        {D3DFMT_A8L8, {0xFF, 0x80}, 0xFF808080u},
        {D3DFMT_DXT1, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, 0xFFFF0000u},
    };
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Blending is on, so a texel's alpha darkens it over the black background.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_DEFAULT, &texture, nullptr),
                  D3D_OK)
            << c.format;
        IDirect3DSurface9* level = nullptr;
        texture->GetSurfaceLevel(0, &level);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
        // A DXT1 entry is one 8-byte block that covers the whole 4×4 texture, so it is copied
        // once. Other formats have their texel copied to all 16 places, row by row using Pitch.
        const bool block = c.format == D3DFMT_DXT1;
        const unsigned rows = block ? 1 : 4, perRow = block ? 1 : 4;
        for (unsigned y = 0; y < rows; ++y) {
            for (unsigned x = 0; x < perRow; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * c.texel.size(),
                            c.texel.data(), c.texel.size());
        }
        level->UnlockRect();
        level->Release();
        device_->SetTexture(0, texture);
        const uint32_t got = blendedOver(0xFF000000u, 0xFFFFFFFFu);
        // Shifts 0, 8 and 16 check blue, green and red within 1; alpha is not compared.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 1)
                << "format " << c.format << " shift " << shift;
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

} // namespace
} // namespace d3dtest
