// Locks, uploads, copies, bounds and the reset rule of the device layer.
#include "DeviceFixture.h"

#include <cstring>

namespace d3dtest {
namespace {

// Each test starts with a 16 by 16 device set up for drawing in pixel coordinates, with stage 0
// passing the texture straight through.
class Resources : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Returns early so no device call is made when the base setup skipped the test or failed
        // fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(false, 16, 16));
        usePixelSpace(16, 16);
        useUntexturedStates();
        selectTexture();
    }

    void selectTexture()
    {
        // Colour and alpha both come from the texture alone, so a drawn pixel equals its texel and
        // is not modulated by the quad's white vertex colour.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }

    // Draws the texture 1:1 at (0, 0) and reads the back buffer.
    testing::Pixels drawn(IDirect3DTexture9* texture, int width, int height)
    {
        // The target is cleared to opaque black first, so pixels the quad does not cover read
        // black.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device_->BeginScene();
        device_->SetTexture(0, texture);
        drawQuad(0, 0, width, height, 0xFFFFFFFFu);
        // The texture is unbound after the draw, so the test's later Release does not leave it
        // bound to stage 0.
        device_->SetTexture(0, nullptr);
        device_->EndScene();
        return backBuffer();
    }
};

TEST_F(Resources, LockOfALevelRectangleUploadsOnlyThatPart)
{
    IDirect3DTexture9* texture = makeTexture(4, 4, std::vector<uint32_t>(16, 0xFF0000FFu));
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // Left 1, top 2, right 3, bottom 3: columns 1 and 2 of row 2, two texels.
    const RECT rect{1, 2, 3, 3};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(level->LockRect(&locked, &rect, 0), D3D_OK);
    // The pitch is that of a whole 4-texel row, 4 times 4 bytes, not of the 2-texel rectangle.
    EXPECT_EQ(locked.Pitch, 16);
    auto* row = static_cast<uint32_t*>(locked.pBits);
    // pBits points at texel (1, 2), so row[0] and row[1] are texels (1, 2) and (2, 2).
    row[0] = 0xFFFF0000u;
    row[1] = 0xFF00FF00u;
    // A second lock while locked is refused.
    D3DLOCKED_RECT again{};
    EXPECT_EQ(level->LockRect(&again, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(level->UnlockRect(), D3D_OK);
    // A second unlock with no lock held is refused.
    EXPECT_EQ(level->UnlockRect(), D3DERR_INVALIDCALL);

    testing::Pixels pixels = drawn(texture, 4, 4);
    EXPECT_EQ(pixels.at(1, 2), 0xFFFF0000u);
    EXPECT_EQ(pixels.at(2, 2), 0xFF00FF00u);
    // Neighbours to the left, above and diagonally below keep their blue, so only the locked
    // rectangle was uploaded.
    EXPECT_EQ(pixels.at(0, 2), 0xFF0000FFu);
    EXPECT_EQ(pixels.at(1, 1), 0xFF0000FFu);
    EXPECT_EQ(pixels.at(3, 3), 0xFF0000FFu);
    level->Release();
    texture->Release();
}

TEST_F(Resources, LockRectanglesOutsideTheSurfaceAreRefused)
{
    IDirect3DTexture9* texture = makeTexture(4, 4, std::vector<uint32_t>(16, 0));
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT locked{};
    // Right edge 5 lies past width 4, left equals right gives no area, and left -1 lies before the
    // surface.
    const RECT outside{2, 2, 5, 3};
    const RECT empty{2, 2, 2, 3};
    const RECT negative{-1, 0, 1, 1};
    EXPECT_EQ(level->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(level->LockRect(&locked, &empty, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(level->LockRect(&locked, &negative, 0), D3DERR_INVALIDCALL);
    // A null output rectangle is refused even though the lock rectangle is whole.
    EXPECT_EQ(level->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    level->Release();
    texture->Release();
}

TEST_F(Resources, OnlyLockableSurfacesLock)
{
    IDirect3DTexture9* plain = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                     nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    D3DLOCKED_RECT locked{};
    // A default-pool texture that is not dynamic cannot be locked.
    plain->GetSurfaceLevel(0, &surface);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    surface->Release();
    target->GetSurfaceLevel(0, &surface);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    surface->Release();
    device_->GetRenderTarget(0, &surface);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    surface->Release();
    plain->Release();
    target->Release();
}

TEST_F(Resources, UpdateSurfaceCopiesASystemMemorySurfaceIntoALevel)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* staging = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 4; ++x)
            row[x] = 0xFF000000u | static_cast<uint32_t>(y * 4 + x) * 0x10u;
    }
    staging->UnlockRect();
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    // Null rectangle and point copy the whole source to the level's origin.
    ASSERT_EQ(device_->UpdateSurface(staging, nullptr, level, nullptr), D3D_OK);

    testing::Pixels pixels = drawn(texture, 4, 2);
    EXPECT_EQ(pixels.at(0, 0), 0xFF000000u);
    EXPECT_EQ(pixels.at(3, 0), 0xFF000030u);
    EXPECT_EQ(pixels.at(0, 1), 0xFF000040u);
    EXPECT_EQ(pixels.at(3, 1), 0xFF000070u);

    // The wrong way round, formats that differ, rectangles that do not fit.
    EXPECT_EQ(device_->UpdateSurface(level, nullptr, staging, nullptr), D3DERR_INVALIDCALL);
    // Offset by one column, the 4-wide source would reach column 4 of a level only 4 wide.
    const POINT tooFar{1, 0};
    EXPECT_EQ(device_->UpdateSurface(staging, nullptr, level, &tooFar), D3DERR_INVALIDCALL);
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &other, nullptr), D3D_OK);
    // X8R8G8B8 against the level's A8R8G8B8 is a format mismatch.
    EXPECT_EQ(device_->UpdateSurface(other, nullptr, level, nullptr), D3DERR_INVALIDCALL);
    other->Release();
    level->Release();
    staging->Release();
    texture->Release();
}

TEST_F(Resources, UpdateTextureCopiesEveryLevel)
{
    IDirect3DTexture9* source = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
    IDirect3DTexture9* dest = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dest, nullptr), D3D_OK);
    EXPECT_EQ(source->GetLevelCount(), 3u);
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (UINT i = 0; i < 3; ++i) {
        IDirect3DSurface9* level = nullptr;
        source->GetSurfaceLevel(i, &level);
        D3DSURFACE_DESC desc{};
        level->GetDesc(&desc);
        // Levels are 4, 2 and 1 texels wide; each is filled with one colour so the level a draw
        // samples can be told from the pixel.
        EXPECT_EQ(desc.Width, 4u >> i);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
                row[x] = colours[i];
        }
        level->UnlockRect();
        level->Release();
    }
    ASSERT_EQ(device_->UpdateTexture(source, dest), D3D_OK);
    // The reverse direction, default pool into system memory, is refused.
    EXPECT_EQ(device_->UpdateTexture(dest, source), D3DERR_INVALIDCALL);
    // A system-memory texture cannot be drawn with.
    EXPECT_EQ(device_->SetTexture(0, source), D3DERR_INVALIDCALL);

    // Level 0 drawn 1:1, level 2 (1×1) picked by the most detailed level allowed.
    EXPECT_EQ(drawn(dest, 4, 4).at(2, 2), colours[0]);
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // With a point mip filter and level 2 as the most detailed allowed, sampling returns level 2's
    // blue even though the quad is drawn 1:1.
    device_->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 2);
    EXPECT_EQ(drawn(dest, 4, 4).at(2, 2), colours[2]);
    source->Release();
    dest->Release();
}

TEST_F(Resources, BufferLocksWithOffsetsAndDrawsFromAStartVertex)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Room for 8 vertices; only the upper half is written.
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(Vertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kVertexFvf,
                                          D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    // Vertices 4 to 7: a quad over pixels [2, 6) × [2, 6).
    const Vertex quad[4] = {{1.5f, 1.5f, 0, 0xFFFF00FFu, 0, 0},
                            {5.5f, 1.5f, 0, 0xFFFF00FFu, 0, 0},
                            {1.5f, 5.5f, 0, 0xFFFF00FFu, 0, 0},
                            {5.5f, 5.5f, 0, 0xFFFF00FFu, 0, 0}};
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(4 * sizeof(Vertex), sizeof(quad), &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    // Past the end, or from beyond it, is refused.
    EXPECT_EQ(buffer->Lock(4 * sizeof(Vertex), 5 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    // A refused lock leaves the output pointer null.
    EXPECT_EQ(data, nullptr);
    // Size 0 asks for the rest of the buffer, which is nothing when starting at its end.
    EXPECT_EQ(buffer->Lock(8 * sizeof(Vertex), 0, &data, 0), D3DERR_INVALIDCALL);

    useUntexturedStates();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(kVertexFvf);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(Vertex)), D3D_OK);
    // The strip starts at vertex 4 and its two triangles use vertices 4 to 7.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    // Two more triangles would read past the buffer.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 4), D3DERR_INVALIDCALL);
    device_->EndScene();
    testing::Pixels pixels = backBuffer();
    // (2, 2) and (5, 5) lie just inside the quad, (6, 6) and (1, 2) just outside it.
    EXPECT_EQ(pixels.at(2, 2), 0xFFFF00FFu);
    EXPECT_EQ(pixels.at(5, 5), 0xFFFF00FFu);
    EXPECT_EQ(pixels.at(6, 6), 0xFF000000u);
    EXPECT_EQ(pixels.at(1, 2), 0xFF000000u);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

TEST_F(Resources, IndexedDrawsCheckEveryIndex)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kVertexFvf, D3DPOOL_DEFAULT,
                                          &vertices, nullptr),
              D3D_OK);
    // Corners at -0.5 and 3.5 cover pixels 0 to 3 in each direction.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 0xFF00FFFFu, 0, 0},
                            {3.5f, -0.5f, 0, 0xFF00FFFFu, 0, 0},
                            {-0.5f, 3.5f, 0, 0xFF00FFFFu, 0, 0},
                            {3.5f, 3.5f, 0, 0xFF00FFFFu, 0, 0}};
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof(quad));
    vertices->Unlock();
    IDirect3DIndexBuffer9* indices = nullptr;
    // 12 bytes hold six 16-bit indices, indices 0 to 5.
    ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
              D3D_OK);
    const uint16_t list[6] = {0, 1, 2, 2, 1, 4};
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();

    useUntexturedStates();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(kVertexFvf);
    device_->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device_->SetIndices(indices);
    // The second triangle names vertex 4, which does not exist.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // Only the triangle 0, 1, 2 is drawn, the upper-left half of the quad.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
    // Indices past the index buffer's end.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 1), D3DERR_INVALIDCALL);
    device_->EndScene();
    testing::Pixels pixels = backBuffer();
    EXPECT_EQ(pixels.at(0, 0), 0xFF00FFFFu);
    // (3, 3) is below the diagonal from (3.5, -0.5) to (-0.5, 3.5), so the single triangle leaves
    // it black.
    EXPECT_EQ(pixels.at(3, 3), 0xFF000000u);
    device_->SetIndices(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    indices->Release();
    vertices->Release();
}

TEST_F(Resources, CreationRefusesWhatTheDeviceCannotMake)
{
    IDirect3DTexture9* texture = nullptr;
    // Refused in turn: width 0, an unknown format, 4 levels where a 4 by 4 chain has only 3, a
    // width of 2 to the 20th, and a render target in system memory.
    EXPECT_EQ(device_->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture,
                                     nullptr),
              D3DERR_INVALIDCALL);
    // None of the refused calls writes to the output pointer.
    EXPECT_EQ(texture, nullptr);
    // Level count 0 makes the whole chain.
    ASSERT_EQ(device_->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    // 8 by 2 halves to 4 by 1, 2 by 1 and 1 by 1, four levels in all.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    IDirect3DSurface9* level = nullptr;
    // Levels are numbered 0 to 3, so level 4 is refused and the output stays null.
    EXPECT_EQ(texture->GetSurfaceLevel(4, &level), D3DERR_INVALIDCALL);
    EXPECT_EQ(level, nullptr);
    texture->Release();

    IDirect3DVertexBuffer9* buffer = nullptr;
    // A size of 0, and a size of 8 with this vertex format, are both refused.
    EXPECT_EQ(device_->CreateVertexBuffer(0, 0, kVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateVertexBuffer(8, 0, kVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr), D3DERR_INVALIDCALL);
    IDirect3DIndexBuffer9* indices = nullptr;
    // A colour format is no index format, and a colour format is no depth format either.
    EXPECT_EQ(device_->CreateIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(device_->CreateDepthStencilSurface(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth,
                                                 nullptr),
              D3DERR_INVALIDCALL);
    // A plain offscreen surface in the default pool is refused.
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &depth, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(Resources, DepthSurfacesTestAndClear)
{
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth,
                                                 nullptr),
              D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Depth writes off must not stop the clear from writing depth.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0), D3D_OK);
    device_->BeginScene();
    drawQuad(0, 0, 4, 4, 0xFFFFFFFFu); // z 0 is not less than the cleared 0
    device_->EndScene();
    EXPECT_EQ(backBuffer().at(1, 1), 0xFF000000u);
    // Cleared to depth 1, the same z 0 now passes the less-than test.
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device_->BeginScene();
    drawQuad(0, 0, 4, 4, 0xFFFFFFFFu);
    device_->EndScene();
    EXPECT_EQ(backBuffer().at(1, 1), 0xFFFFFFFFu);
    IDirect3DSurface9* held = nullptr;
    // The getter returns the bound surface itself with a new reference, which must be released.
    ASSERT_EQ(device_->GetDepthStencilSurface(&held), D3D_OK);
    EXPECT_EQ(held, depth);
    held->Release();
    device_->SetDepthStencilSurface(nullptr);
    // With no depth surface bound the getter reports not found and writes null.
    EXPECT_EQ(device_->GetDepthStencilSurface(&held), D3DERR_NOTFOUND);
    EXPECT_EQ(held, nullptr);
    depth->Release();
}

// A depth-stencil surface cleared whole holds one depth and one stencil;
// a clear to those again is left out, until a draw, a partial clear or a
// clear to other values may have changed what it holds.
class DepthClears : public Resources {
protected:
    void SetUp() override
    {
        Resources::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Matches the 16 by 16 target, so whole-surface clears cover all of it.
        ASSERT_EQ(device_->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth_,
                                                     nullptr),
                  D3D_OK);
        ASSERT_EQ(device_->SetDepthStencilSurface(depth_), D3D_OK);
        useUntexturedStates();
    }
    void TearDown() override
    {
        // Checked for null because SetUp may have failed before creating the surface; unbinding
        // before release keeps the device from holding it.
        if (depth_ != nullptr) {
            device_->SetDepthStencilSurface(nullptr);
            depth_->Release();
        }
        Resources::TearDown();
    }
    // Draws white over the whole target where z 0 passes the depth test
    // (less), after clearing the colour to black.
    testing::Pixels whereDepthAboveZero()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        // Depth writes are off so probing does not change the depth being read, and the test is
        // turned off after, so later draws in the test are not depth-tested.
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->BeginScene();
        drawQuad(0, 0, 16, 16, 0xFFFFFFFFu);
        device_->EndScene();
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        return backBuffer();
    }

    IDirect3DSurface9* depth_ = nullptr;
};

TEST_F(DepthClears, RepeatedClearToTheSameValuesIsLeftOut)
{
    // Surface now holds depth 1 and stencil 3.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 3), D3D_OK);
    const unsigned before = testing::glClearCount();
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 3), D3D_OK);
    // The stencil value is ignored without the stencil flag, so this asks only for depth 1 again,
    // which is already held.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(testing::glClearCount(), before);
    // The colour of a combined clear still goes, and draws without a depth
    // or stencil test leave the surface as it was.
    device_->BeginScene();
    drawQuad(0, 0, 16, 16, 0xFF00FF00u);
    device_->EndScene();
    // The colour part still needs a clear while the depth part is left out, so one clear is added.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    EXPECT_EQ(testing::glClearCount(), before + 1);
    EXPECT_EQ(backBuffer().at(5, 5), 0xFF0000FFu);
    // Another depth, or the stencil to another value, is cleared.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.5f, 4), D3D_OK);
    // Depth 0.5 and stencil 4 each differ from what is held, so both clears go through: two more,
    // three in all.
    EXPECT_EQ(testing::glClearCount(), before + 3);
    // The depth is that of the last clear: z 0 passes everywhere.
    EXPECT_EQ(whereDepthAboveZero().at(9, 9), 0xFFFFFFFFu);
}

TEST_F(DepthClears, ClearAfterADepthWriteGoesThrough)
{
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Depth 0 written over the left half.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // ALWAYS with writes on sets depth 0 over the left half whatever the test result.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->BeginScene();
    drawQuad(0, 0, 8, 16, 0xFFFF0000u);
    device_->EndScene();
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Depth 0 there is not less than z 0, so the probe stays black.
    EXPECT_EQ(whereDepthAboveZero().at(3, 3), 0xFF000000u);
    // Same depth as the earlier whole clear, but the draw wrote depth, so this clear must not be
    // left out.
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    const testing::Pixels pixels = whereDepthAboveZero();
    EXPECT_EQ(pixels.at(3, 3), 0xFFFFFFFFu);
    // (3, 3) was written by the draw and (12, 3) was not; both must pass after the clear.
    EXPECT_EQ(pixels.at(12, 3), 0xFFFFFFFFu);
}

TEST_F(DepthClears, ClearAfterAPartialClearGoesThrough)
{
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    const D3DRECT corner{0, 0, 4, 4};
    // Sets depth 1 only in pixels 0 to 3 in each direction.
    device_->Clear(1, &corner, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    EXPECT_EQ(whereDepthAboveZero().at(1, 1), 0xFFFFFFFFu);
    // Depth 0 matches the last whole clear, but the partial clear changed the corner, so this must
    // go through and restore 0 there.
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    EXPECT_EQ(whereDepthAboveZero().at(1, 1), 0xFF000000u);
    // A viewport short of the surface clears only part of it too.
    const D3DVIEWPORT9 part{4, 4, 8, 8, 0.0f, 1.0f};
    // Viewport from 4 to 12 in each direction, smaller than the surface.
    device_->SetViewport(&part);
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    const D3DVIEWPORT9 whole{0, 0, 16, 16, 0.0f, 1.0f};
    device_->SetViewport(&whole);
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    // (6, 6) lies inside the viewport that got depth 1, so black shows the whole clear to 0 was
    // not left out.
    EXPECT_EQ(whereDepthAboveZero().at(6, 6), 0xFF000000u);
}

TEST_F(DepthClears, ClearAfterAStencilWriteGoesThrough)
{
    device_->Clear(0, nullptr, D3DCLEAR_STENCIL | D3DCLEAR_ZBUFFER, 0, 1.0f, 5);
    // Stencil 7 written over the top half; depth untested.
    device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Replace with reference 7 writes stencil 7 wherever the quad passes, the top half here.
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device_->SetRenderState(D3DRS_STENCILREF, 7);
    device_->BeginScene();
    drawQuad(0, 0, 16, 8, 0xFFFF0000u);
    device_->EndScene();
    // Stencil 5 matches the earlier whole clear, but the draw wrote 7 over the top half, so this
    // clear must go through.
    device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 5);
    // White only where the stencil is 5: everywhere once cleared.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device_->SetRenderState(D3DRS_STENCILREF, 5);
    device_->BeginScene();
    drawQuad(0, 0, 16, 16, 0xFFFFFFFFu);
    device_->EndScene();
    device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    const testing::Pixels pixels = backBuffer();
    EXPECT_EQ(pixels.at(3, 3), 0xFFFFFFFFu);
    // (3, 3) is in the top half that held 7 before the clear, (3, 12) in the bottom half that kept
    // 5.
    EXPECT_EQ(pixels.at(3, 12), 0xFFFFFFFFu);
}

TEST_F(Resources, DepthSurfaceSmallerThanTheTargetIsLeftOut)
{
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
              D3D_OK);
    device_->SetDepthStencilSurface(depth);
    // A depth clear of a depth surface smaller than the target is refused.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3DERR_INVALIDCALL);
    // Drawing still covers the whole target, without a depth test.
    useUntexturedStates();
    // NEVER is set before enabling the test, so a white pixel at (12, 12) can only appear if the
    // small depth surface is not used at all.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    drawQuad(0, 0, 16, 16, 0xFFFFFFFFu);
    device_->EndScene();
    EXPECT_EQ(backBuffer().at(12, 12), 0xFFFFFFFFu);
    device_->SetDepthStencilSurface(nullptr);
    depth->Release();
}

TEST_F(Resources, SceneCallsFollowTheirOrder)
{
    // Each call checks the scene order: no end without a begin, no draw outside a scene, no nested
    // begin and no present inside a scene.
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    const Vertex quad[3] = {};
    device_->SetFVF(kVertexFvf);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(Vertex)), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    // A stride of 8, a null vertex pointer and a draw with no stream source are each refused
    // inside the scene.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, 8), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(Vertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL); // no stream
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Only the present after EndScene succeeded, so the count is 1.
    EXPECT_EQ(testing::presentCount(), 1u);
}

TEST_F(Resources, StateNumbersOutOfRangeAreRefused)
{
    // D3DRS_COUNT, stage 8, D3DSAMP_COUNT and texture slot 8 each lie one past the last valid
    // number.
    EXPECT_EQ(device_->SetRenderState(D3DRS_COUNT, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetSamplerState(0, D3DSAMP_COUNT, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTexture(8, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
    D3DMATRIX m{};
    // 5 names no transform state, and a null matrix is refused for a valid one.
    EXPECT_EQ(device_->SetTransform(5, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetLight(0, nullptr), D3DERR_INVALIDCALL);
    // Light index 8 is refused while 7 is accepted below, so lights are limited to indices 0 to 7
    // here.
    EXPECT_EQ(device_->LightEnable(8, TRUE), D3DERR_INVALIDCALL);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 10.0f;
    light.Attenuation0 = 1.0f;
    EXPECT_EQ(device_->SetLight(7, &light), D3D_OK);
    EXPECT_EQ(device_->LightEnable(7, TRUE), D3D_OK);
    // Render target 0 may not be set to null.
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetStreamSource(1, nullptr, 0, 0), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3dtest
