// The comparison scene through the Direct3D 9 interface, called as plainly
// as the interface allows.
#include "Scene.h"

#include "platform/d3d9/d3d9.h"
#include "platform/system/Library.h"

#include <cstring>

namespace scene {

using namespace platform;

namespace {

// Field order has to match the D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 layout set in quad:
// position, diffuse colour, then one u, v pair. DrawPrimitiveUP steps through the array by
// sizeof(Vertex), so adding or reordering fields breaks the drawing.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Maps pixel coordinates of a square target of side size to clip space: x becomes 2x/size − 1 and
// y becomes 1 − 2y/size, so y runs downwards. With size 32, x = 0 gives −1 and x = 32 gives +1,
// while y = 0 gives +1 and y = 32 gives −1. It must be called again after each SetRenderTarget,
// because the 32 and 64 targets need different scales.
void pixelSpace(IDirect3DDevice9* device, float size)
{
    D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i)
        identity.m[i][i] = 1.0f;
    D3DMATRIX ortho{};
    ortho.m[0][0] = 2.0f / size;
    ortho.m[1][1] = -2.0f / size;
    ortho.m[2][2] = 1.0f;
    // The offsets go in the fourth row because Direct3D multiplies row vectors by the matrix.
    ortho.m[3][0] = -1.0f;
    ortho.m[3][1] = 1.0f;
    ortho.m[3][3] = 1.0f;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &ortho);
}

// Texture coordinates span the whole texture, from 0 to 1. The −0.5 shift lines Direct3D 9 pixel
// centres up with texel centres, so that point sampling gives whole texels. For example, quad(8,
// 8, 24, 24) spreads 4 texels over 16 pixels, so each texel covers 4 × 4 pixels. The white diffuse
// colour leaves the texture unchanged under modulate.
void quad(IDirect3DDevice9* device, float left, float top, float right, float bottom)
{
    const Vertex v[4] = {{left - 0.5f, top - 0.5f, 0, 0xFFFFFFFF, 0, 0},
                         {right - 0.5f, top - 0.5f, 0, 0xFFFFFFFF, 1, 0},
                         {left - 0.5f, bottom - 0.5f, 0, 0xFFFFFFFF, 0, 1},
                         {right - 0.5f, bottom - 0.5f, 0, 0xFFFFFFFF, 1, 1}};
    // The strip order is top-left, top-right, bottom-left, bottom-right, which gives two triangles
    // over the rectangle. Culling is off, so the winding of each triangle does not matter.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
}

} // namespace

bool drawThroughDirect3D9(HWND window, d3dgl::testing::Pixels& out)
{
    // Every failure before drawing releases what has been acquired so far and returns false. After
    // drawing, the result is whatever readBackBuffer returns.
    registerDirect3D9Library();
    HMODULE library = LoadLibraryA("d3d9.dll");
    auto create = reinterpret_cast<Direct3DCreate9Function>(GetProcAddress(library, "Direct3DCreate9"));
    // If Direct3DCreate9 cannot be found, d3d stays null and the same failure path runs.
    IDirect3D9* d3d = create != nullptr ? create(D3D_SDK_VERSION) : nullptr;
    if (d3d == nullptr) {
        FreeLibrary(library);
        return false;
    }
    D3DPRESENT_PARAMETERS p{};
    // The back buffer size is set to 64 × 64 on its own, apart from the window's client size. This
    // keeps the read back in the coordinate space that expectedPixel assumes.
    p.BackBufferWidth = kBackBufferSize;
    p.BackBufferHeight = kBackBufferSize;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                 &device))) {
        d3d->Release();
        FreeLibrary(library);
        return false;
    }

    IDirect3DTexture9* texture = nullptr;
    // A dynamic texture in the default pool can be locked, which is how the 4 × 4 pixels are
    // written below.
    device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    level->LockRect(&locked, nullptr, 0);
    const std::vector<uint32_t> pixels = texturePixels();
    for (int y = 0; y < 4; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &pixels[static_cast<size_t>(y) * 4], 16);
    level->UnlockRect();
    level->Release();
    IDirect3DTexture9* target = nullptr;
    device->CreateTexture(kTargetSize, kTargetSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                          &target, nullptr);
    IDirect3DSurface9* targetSurface = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget adds a reference. The pointer is kept so the second pass can switch back to
    // the back buffer, and it is released at the end.
    device->GetRenderTarget(0, &backBuffer);

    // Lighting is off so the vertex diffuse colour is used as given. No depth buffer was
    // requested, so the depth test is turned off. The texture is modulated by white diffuse, and
    // point filtering keeps texel edges sharp.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);

    device->BeginScene();
    device->SetRenderTarget(0, targetSurface);
    pixelSpace(device, static_cast<float>(kTargetSize));
    // The clear comes after SetRenderTarget, so it fills the 32 × 32 target with grey and leaves
    // the back buffer alone.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kTargetClear, 1.0f, 0);
    device->SetTexture(0, texture);
    quad(device, 8, 8, 24, 24);

    device->SetRenderTarget(0, backBuffer);
    pixelSpace(device, static_cast<float>(kBackBufferSize));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackClear, 1.0f, 0);
    device->SetTexture(0, target);
    // The quad covers 16 to 48 on both axes, which puts the 32 target texels 1:1 onto 32
    // back-buffer pixels.
    quad(device, 16, 16, 16 + kTargetSize, 16 + kTargetSize);
    device->EndScene();
    const bool read = d3dgl::testing::readBackBuffer(out);

    // The texture is unbound before the releases, because SetTexture holds a reference while it is
    // bound.
    device->SetTexture(0, nullptr);
    backBuffer->Release();
    targetSurface->Release();
    target->Release();
    texture->Release();
    device->Release();
    d3d->Release();
    FreeLibrary(library);
    return read;
}

// The pixels are stored in row-major order, with index y * 4 + x. For example, (3, 1) is in the
// top half and the right half, so it is green, 0xFF00FF00.
std::vector<uint32_t> texturePixels()
{
    std::vector<uint32_t> pixels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<size_t>(y) * 4 + x] =
                y < 2 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
    return pixels;
}

// Goes from back-buffer (x, y) to target coordinates, then to the drawn quad, then to a texel. For
// example, (30, 30) gives tx = ty = 14, which is texel (1, 1), which is red. (36, 36) gives 20,
// 20, which is texel (3, 3), which is white. (20, 30) has tx = 4, so it is grey. Alpha is dropped
// because both surfaces are X8R8G8B8.
uint32_t expectedPixel(int32_t x, int32_t y)
{
    const int32_t tx = x - 16;
    const int32_t ty = y - 16;
    if (tx < 0 || ty < 0 || tx >= kTargetSize || ty >= kTargetSize)
        return kBackClear & 0xFFFFFF;
    if (tx < 8 || ty < 8 || tx >= 24 || ty >= 24)
        return kTargetClear & 0xFFFFFF;
    const std::vector<uint32_t> pixels = texturePixels();
    return pixels[static_cast<size_t>((ty - 8) / 4) * 4 + (tx - 8) / 4] & 0xFFFFFF;
}

} // namespace scene
