/*
 * Builds the environment each test runs in: SetUp resets the fault hooks and hidden libraries,
 * registers the Direct3D 9 library, opens a 64×64 popup window and loads d3d9.dll. TearDown undoes
 * these steps and then checks that no layer objects are still alive. The entry points are looked
 * up in the loaded library on every call, so a test that hides one gets null back. makeDevice
 * fills the interface fields, with the Ex fields pointing at the same objects as the plain ones,
 * and releaseDevice releases them through the plain fields only. The drawing helpers all act on
 * device_, so a device must exist before they are called.
 */
#include "DeviceFixture.h"

#include "platform/system/LastError.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace d3dtest {

namespace {

// Passes every message to the default handler, since the test windows need no handling of their
// own.
LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

const char16_t* const kClass = u"Device Layer Test";

} // namespace

void DeviceFixture::SetUp()
{
    // Without a DISPLAY variable there is no OpenGL context to draw with, so the test is skipped
    // instead of failed. GTEST_SKIP only returns from this function, which is why derived fixtures
    // check IsSkipped after calling it.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display for an OpenGL context";
    // Fault hooks and hidden libraries are reset before the library is registered, so settings
    // left by an earlier test cannot reach this one.
    testing::reset();
    restoreHiddenLibraries();
    ASSERT_TRUE(registerDirect3D9Library());
    WNDCLASSEXW c{};
    c.cbSize = sizeof(c);
    c.lpfnWndProc = procedure;
    c.lpszClassName = kClass;
    // The class is registered again in every SetUp and the result is not checked; only the window
    // creation below is asserted.
    RegisterClassExW(&c);
    // The window is 64×64, and a back buffer of size 0 takes this size, as the adapter tests
    // check.
    window_ = CreateWindowExW(0, kClass, u"layer", static_cast<DWORD>(WS_POPUP), 0, 0, 64, 64, nullptr, nullptr,
                              nullptr, nullptr);
    // On failure the message shows both the platform error code and SDL's error text.
    ASSERT_NE(window_, nullptr) << "error " << GetLastError() << ": " << SDL_GetError();
    library_ = LoadLibraryA("d3d9.dll");
    ASSERT_NE(library_, nullptr);
}

void DeviceFixture::TearDown()
{
    // Objects are released before FreeLibrary so that their Release calls run while the library is
    // still loaded, and the window is destroyed after the device made on it.
    releaseDevice();
    if (library_ != nullptr)
        FreeLibrary(library_);
    if (window_ != nullptr)
        DestroyWindow(window_);
    restoreHiddenLibraries();
    testing::reset();
    // After the reset, every object the layer made must already be freed, so a test that keeps a
    // reference fails here.
    EXPECT_EQ(testing::liveObjectCount(), 0u);
}

Direct3DCreate9Function DeviceFixture::create9() const
{
    // The lookup runs on every call, so after an entry point is hidden this returns null.
    return reinterpret_cast<Direct3DCreate9Function>(GetProcAddress(library_, "Direct3DCreate9"));
}

Direct3DCreate9ExFunction DeviceFixture::create9Ex() const
{
    return reinterpret_cast<Direct3DCreate9ExFunction>(GetProcAddress(library_, "Direct3DCreate9Ex"));
}

// Describes a windowed back buffer on window_ with one buffer and copy swaps. With depth set, a
// D24S8 depth-stencil is made automatically; without it there is no depth surface.
D3DPRESENT_PARAMETERS DeviceFixture::parameters(UINT width, UINT height, bool depth) const
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.hDeviceWindow = window_;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = depth ? TRUE : FALSE;
    p.AutoDepthStencilFormat = depth ? D3DFMT_D24S8 : D3DFMT_UNKNOWN;
    return p;
}

bool DeviceFixture::makeDevice(bool extended, UINT width, UINT height, bool depth)
{
    D3DPRESENT_PARAMETERS p = parameters(width, height, depth);
    if (extended) {
        // A success code does not promise an interface, so both the code and the pointer are
        // checked.
        if (FAILED(create9Ex()(D3D_SDK_VERSION, &d3dEx_)) || d3dEx_ == nullptr)
            return false;
        // The plain fields point at the Ex objects so that releaseDevice can release each object
        // once, through the plain field.
        d3d_ = d3dEx_;
        if (FAILED(d3dEx_->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                          D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &p, nullptr,
                                          &deviceEx_)))
            return false;
        device_ = deviceEx_;
        return true;
    }
    // If CreateDevice fails, d3d_ stays set and TearDown releases it.
    d3d_ = create9()(D3D_SDK_VERSION);
    if (d3d_ == nullptr)
        return false;
    return SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &p, &device_));
}

void DeviceFixture::releaseDevice()
{
    // Only device_ and d3d_ are released. When deviceEx_ and d3dEx_ are set they point at those
    // same objects, so releasing them as well would release each object twice.
    if (device_ != nullptr)
        device_->Release();
    if (d3d_ != nullptr)
        d3d_->Release();
    device_ = nullptr;
    deviceEx_ = nullptr;
    d3d_ = nullptr;
    d3dEx_ = nullptr;
}

void DeviceFixture::usePixelSpace(UINT width, UINT height)
{
    // Direct3D uses row-vector matrices, so the translation sits in row 3.
    D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i)
        identity.m[i][i] = 1.0f;
    D3DMATRIX ortho{};
    // Maps x from [0, width] onto [−1, 1] and y from [0, height] onto [1, −1], so y grows
    // downwards. For width 16, x = 8 becomes 8 × 2/16 − 1 = 0.
    ortho.m[0][0] = 2.0f / static_cast<float>(width);
    ortho.m[1][1] = -2.0f / static_cast<float>(height);
    ortho.m[2][2] = 1.0f;
    ortho.m[3][0] = -1.0f;
    ortho.m[3][1] = 1.0f;
    ortho.m[3][3] = 1.0f;
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &ortho);
}

void DeviceFixture::useUntexturedStates()
{
    // Stage 0 passes the diffuse colour and alpha through unchanged, so a bound texture has no
    // effect.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

void DeviceFixture::drawQuad(int left, int top, int right, int bottom, uint32_t colour, float u0, float v0, float u1,
                             float v1)
{
    // In Direct3D 9, pixel centres lie on integer coordinates, and moving each edge back by 0.5
    // puts it between pixels. For example, drawQuad(3, 2, 7, 5) spans x 2.5 to 6.5 and y 1.5 to
    // 4.5, which covers the centres of columns 3 to 6 and rows 2 to 4.
    const float l = static_cast<float>(left) - 0.5f, t = static_cast<float>(top) - 0.5f;
    const float r = static_cast<float>(right) - 0.5f, b = static_cast<float>(bottom) - 0.5f;
    // Strip order: top left, top right, bottom left, bottom right.
    const Vertex quad[4] = {
        {l, t, 0.0f, colour, u0, v0},
        {r, t, 0.0f, colour, u1, v0},
        {l, b, 0.0f, colour, u0, v1},
        {r, b, 0.0f, colour, u1, v1},
    };
    device_->SetFVF(kVertexFvf);
    // The FVF is set before every draw because tests change it between drawQuad calls.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
}

IDirect3DTexture9* DeviceFixture::makeTexture(UINT width, UINT height, const std::vector<uint32_t>& pixels,
                                              D3DFORMAT format)
{
    IDirect3DTexture9* texture = nullptr;
    // The texture has one level and dynamic usage, and the caps test checks that the device
    // reports dynamic textures.
    if (FAILED(device_->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT, &texture,
                                      nullptr)))
        return nullptr;
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT locked{};
    // Rows are copied one at a time because Pitch may be wider than width × 4. Each copy takes
    // width × 4 bytes, so pixels must hold width × height 32-bit values. If the lock fails, the
    // texture is still returned, but its contents are never written.
    if (SUCCEEDED(level->LockRect(&locked, nullptr, 0))) {
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        pixels.data() + static_cast<size_t>(y) * width, width * 4);
        level->UnlockRect();
    }
    level->Release();
    return texture;
}

testing::Pixels DeviceFixture::backBuffer()
{
    testing::Pixels pixels;
    // A failed read records a non-fatal failure and returns whatever pixels holds.
    EXPECT_TRUE(testing::readBackBuffer(pixels));
    return pixels;
}

} // namespace d3dtest
