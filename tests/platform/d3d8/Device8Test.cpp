/*
 * Tests the Direct3D 8 interface layered over the OpenGL-backed d3dgl device. The fixture
 * registers the d3d8 library, opens a 32 by 32 popup window, loads "d3d8.dll", looks up
 * Direct3DCreate8 and makes one windowed HAL device with software vertex processing. TearDown
 * releases the device before the Direct3D object and expects each count to reach zero, then
 * expects no live objects after dt::reset. The tests cover the entry point's version check, mode
 * enumeration and caps, the translation of Direct3D 8 states, the base vertex of SetIndices,
 * CopyRects and UpdateTexture pool rules, render targets with Reset, and CreateDevice's flag
 * checks and injected faults.
 */
#include "platform/d3d8/Testing8.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace platform;
using namespace platform::d3d8;
namespace dt = platform::d3dgl::testing;

namespace {

const char16_t* const kClass = u"Direct3D 8 Test";

struct Vertex {
    float x, y, z;
    uint32_t colour;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class Direct3D8Device : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An OpenGL context needs an X display, so without one every test of this fixture is
        // skipped before anything is created.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display for an OpenGL context";
        // The last argument 0 keeps any value the environment already has and only sets this one
        // when the variable is missing.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        // Clearing the testing hooks here means the device creation below is the first attempt
        // counted, which the CreateDevice test relies on when it expects four.
        dt::reset();
        // Registration happens before LoadLibraryA so that loading "d3d8.dll" reaches this layer.
        ASSERT_TRUE(registerDirect3D8Library());
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = DefWindowProcW;
        c.lpszClassName = kClass;
        RegisterClassExW(&c);
        window_ = CreateWindowExW(0, kClass, u"", static_cast<DWORD>(WS_POPUP), 0, 0, 32, 32, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        library_ = LoadLibraryA("d3d8.dll");
        ASSERT_NE(library_, nullptr);
        create_ = reinterpret_cast<Direct3DCreate8Function>(GetProcAddress(library_, "Direct3DCreate8"));
        ASSERT_NE(create_, nullptr);
        d3d_ = create_(D3D8_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS p = parameters();
        // parameters() leaves the back buffer size at zero, so the device takes it from the 32 by
        // 32 window, as the check below shows.
        ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device_),
                  D3D_OK);
        EXPECT_EQ(p.BackBufferWidth, 32u);
    }

    void TearDown() override
    {
        if (device_ != nullptr) {
            // Release returns the references left, so zero here proves each test released every
            // interface it obtained from the device.
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_ != nullptr) {
            EXPECT_EQ(d3d_->Release(), 0u);
        }
        if (library_ != nullptr)
            FreeLibrary(library_);
        if (window_ != nullptr)
            DestroyWindow(window_);
        UnregisterClassW(kClass, nullptr);
        // Restores the caps hook that the entry point test turns off, so dynamic textures are
        // offered again to the next test.
        d3d8::testing::setDynamicTextures(true);
        dt::reset();
        // A skipped test created nothing, so the live count is only checked when a display was
        // present.
        if (std::getenv("DISPLAY") != nullptr) {
            EXPECT_EQ(dt::liveObjectCount(), 0u);
        }
    }

    // Windowed, one back buffer, copy swap and a 16-bit automatic depth surface; width and height
    // stay zero for the device to fill in, and Reset uses the same values so it meets no
    // difference but the one a test sets.
    D3DPRESENT_PARAMETERS parameters() const
    {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.hDeviceWindow = window_;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        return p;
    }

    // Maps pixel coordinates onto clip space: x goes to x*2/32 - 1 and y to 1 - y*2/32, so (0,0)
    // lands on (-1,1), the top left, and (32,32) on (1,-1). Lighting off, no culling, no depth
    // test and stage 0 selecting the diffuse colour make each triangle show its vertex colour
    // unchanged whatever its winding.
    void pixelSpace()
    {
        D3DMATRIX ortho{};
        ortho.m[0][0] = 2.0f / 32;
        ortho.m[1][1] = -2.0f / 32;
        ortho.m[2][2] = 1.0f;
        ortho.m[3][0] = -1.0f;
        ortho.m[3][1] = 1.0f;
        ortho.m[3][3] = 1.0f;
        device_->SetTransform(D3DTS_PROJECTION, &ortho);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    }

    // Reads the whole back buffer and drops the alpha byte; a failed read yields no pixels, and
    // then 0 is returned rather than indexing an empty vector.
    uint32_t backPixel(unsigned x, unsigned y)
    {
        dt::Pixels pixels;
        EXPECT_TRUE(dt::readBackBuffer(pixels));
        return pixels.argb.empty() ? 0 : pixels.at(x, y) & 0xFFFFFF;
    }

    HWND window_ = nullptr;
    HMODULE library_ = nullptr;
    Direct3DCreate8Function create_ = nullptr;
    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
};

TEST_F(Direct3D8Device, EntryPointWantsItsVersionAndTheModesOfEveryFormat)
{
    // 32 is not D3D8_SDK_VERSION, so the entry point refuses it.
    EXPECT_EQ(create_(32), nullptr);
    // Makes the next creation fail, so a correct version also returns null here.
    dt::failCreate();
    EXPECT_EQ(create_(D3D8_SDK_VERSION), nullptr);
    dt::reset();

    UINT count = d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT);
    ASSERT_GT(count, 0u);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, count - 1, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    // Mode indexes run from 0 to count - 1; count itself is out of range.
    EXPECT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, count, &mode), D3DERR_INVALIDCALL);
    // Only the default adapter has modes.
    EXPECT_EQ(d3d_->GetAdapterModeCount(1), 0u);

    D3DCAPS8 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_NE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
    d3d8::testing::setDynamicTextures(false);
    device_->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
    EXPECT_GE(caps.MaxPointSize, 1.0f);
}

TEST_F(Direct3D8Device, SamplingStatesArriveAsStageStatesAndOldRenderStatesAreTaken)
{
    // Direct3D 8 keeps filter and address modes among the texture stage states; the layer stores
    // them as sampler states of the shared d3dgl state block, which is read back through it.
    d3dgl::FixedFunction& states = d3dgl::Device::current()->states();
    EXPECT_EQ(device_->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    EXPECT_EQ(states.samplerState(1, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
    EXPECT_EQ(states.samplerState(0, D3DSAMP_ADDRESSV), D3DTADDRESS_CLAMP);
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MAXANISOTROPY, 4), D3D_OK);
    EXPECT_EQ(states.samplerState(0, D3DSAMP_MAXANISOTROPY), 4u);
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD), D3D_OK);
    EXPECT_EQ(states.stageState(0, D3DTSS_COLOROP), D3DTOP_ADD);
    // D3DTSS_CONSTANT is not a Direct3D 8 stage state and is refused.
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_CONSTANT, 0), D3DERR_INVALIDCALL);

    // The Direct3D 8 edge antialiasing state is stored as the line antialiasing state.
    EXPECT_EQ(device_->SetRenderState(D3DRS_EDGEANTIALIAS, TRUE), D3D_OK);
    EXPECT_EQ(states.renderState(D3DRS_ANTIALIASEDLINEENABLE), 1u);
    // These two older states are accepted.
    EXPECT_EQ(device_->SetRenderState(D3DRS_ZBIAS, 3), D3D_OK);
    EXPECT_EQ(device_->SetRenderState(D3DRS_LINEPATTERN, 0x10001), D3D_OK);
    // Render states Direct3D 8 does not have.
    EXPECT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3DERR_INVALIDCALL);
    EXPECT_EQ(states.renderState(D3DRS_SCISSORTESTENABLE), 0u);
}

TEST_F(Direct3D8Device, IndexedDrawsAddTheBaseVertexGivenWithTheIndices)
{
    pixelSpace();
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT, &vertices),
              D3D_OK);
    // Two quads: the left half red, the right half green.
    const Vertex quads[8] = {{-0.5f, -0.5f, 0, 0xFFFF0000}, {15.5f, -0.5f, 0, 0xFFFF0000},
                             {-0.5f, 31.5f, 0, 0xFFFF0000}, {15.5f, 31.5f, 0, 0xFFFF0000},
                             {15.5f, -0.5f, 0, 0xFF00FF00}, {31.5f, -0.5f, 0, 0xFF00FF00},
                             {15.5f, 31.5f, 0, 0xFF00FF00}, {31.5f, 31.5f, 0, 0xFF00FF00}};
    BYTE* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, quads, sizeof(quads));
    vertices->Unlock();
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
    const uint16_t list[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();

    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetVertexShader(kFvf);
    device_->SetStreamSource(0, vertices, sizeof(Vertex));
    // The second argument is the base vertex: with 4, indices 0 to 3 fetch vertices 4 to 7, the
    // green right half, so pixel (8,16) stays the cleared black.
    device_->SetIndices(indices, 4);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(backPixel(8, 16), 0x000000u);
    EXPECT_EQ(backPixel(24, 16), 0x00FF00u);
    // With base 0 the same indices fetch the red left quad.
    device_->SetIndices(indices, 0);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(backPixel(8, 16), 0xFF0000u);
    device_->EndScene();

    // Both bindings are cleared before the buffers are released, so the device is left holding
    // neither.
    device_->SetStreamSource(0, nullptr, 0);
    device_->SetIndices(nullptr, 0);
    indices->Release();
    vertices->Release();
}

TEST_F(Direct3D8Device, CopyRectsFillsTextureLevelsOfAnyPoolButNotTargets)
{
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device_->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &image), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFF000000u | (y * 4 + x);
    // Locked, it cannot be copied from.
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    managed->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device_->CopyRects(image, nullptr, 0, level, nullptr), D3DERR_INVALIDCALL);
    image->UnlockRect();

    // One rectangle, without points: it keeps its place.
    const RECT inner{1, 2, 3, 4};
    // The rectangle covers x 1 to 2 and y 2 to 3, so texel (1,2) gets 2*4+1 = 9 and texel (2,3)
    // gets 3*4+2 = 14, 0xE, while texel (0,0) stays zero.
    EXPECT_EQ(device_->CopyRects(image, &inner, 1, level, nullptr), D3D_OK);
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    const auto* texels = static_cast<const uint32_t*>(locked.pBits);
    EXPECT_EQ(texels[2 * locked.Pitch / 4 + 1], 0xFF000009u);
    EXPECT_EQ(texels[3 * locked.Pitch / 4 + 2], 0xFF00000Eu);
    EXPECT_EQ(texels[0], 0u);
    level->UnlockRect();
    // Whole surface at a point that does not leave room: refused.
    const POINT off{1, 0};
    // The whole 4 by 4 image placed one pixel right would reach x = 5 on a 4-wide level.
    EXPECT_EQ(device_->CopyRects(image, nullptr, 0, level, &off), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CopyRects(image, nullptr, 0, level, nullptr), D3D_OK);
    const RECT outside{2, 2, 6, 6};
    // The rectangle reaches 6, past the 4 by 4 source.
    EXPECT_EQ(device_->CopyRects(image, &outside, 1, level, nullptr), D3DERR_INVALIDCALL);
    // A rectangle pointer with a count of zero is refused.
    EXPECT_EQ(device_->CopyRects(image, &inner, 0, level, nullptr), D3DERR_INVALIDCALL);

    IDirect3DSurface8* other = nullptr;
    ASSERT_EQ(device_->CreateImageSurface(4, 4, D3DFMT_R5G6B5, &other), D3D_OK);
    // Source and destination formats must match.
    EXPECT_EQ(device_->CopyRects(other, nullptr, 0, level, nullptr), D3DERR_INVALIDCALL);
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* targetLevel = nullptr;
    target->GetSurfaceLevel(0, &targetLevel);
    // A render target level cannot be a CopyRects destination.
    EXPECT_EQ(device_->CopyRects(image, nullptr, 0, targetLevel, nullptr), D3DERR_INVALIDCALL);

    // A system-memory texture goes into the default pool only.
    IDirect3DTexture8* staging = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging), D3D_OK);
    IDirect3DTexture8* managedTwo = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managedTwo), D3D_OK);
    // A system-memory texture updates a default-pool texture only, so the managed one is refused
    // and the dynamic one accepted.
    EXPECT_EQ(device_->UpdateTexture(staging, managedTwo), D3DERR_INVALIDCALL);
    IDirect3DTexture8* dynamic = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 2, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic), D3D_OK);
    EXPECT_EQ(device_->UpdateTexture(staging, dynamic), D3D_OK);
    EXPECT_EQ(managedTwo->LockRect(1, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(managedTwo->UnlockRect(1), D3D_OK);
    // managedTwo has two levels, 0 and 1, so index 2 is out of range.
    EXPECT_EQ(managedTwo->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL);

    for (IDirect3DSurface8* s : {targetLevel, other, level, image})
        s->Release();
    for (IDirect3DTexture8* t : {dynamic, managedTwo, staging, target, managed})
        t->Release();
}

TEST_F(Direct3D8Device, TargetsAreSetTogetherAndResetWaitsForDefaultPoolResources)
{
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(&back), D3D_OK);
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);

    // A null depth argument leaves no depth surface bound, as GetDepthStencilSurface then shows.
    ASSERT_EQ(device_->SetRenderTarget(level, nullptr), D3D_OK);
    IDirect3DSurface8* now = nullptr;
    device_->GetRenderTarget(&now);
    EXPECT_EQ(now, level);
    // GetRenderTarget adds a reference, so each surface it returns is released.
    now->Release();
    // Without a depth surface none is bound.
    EXPECT_EQ(device_->GetDepthStencilSurface(&now), D3DERR_NOTFOUND);
    // A null target keeps the colour target; the depth surface is set.
    ASSERT_EQ(device_->SetRenderTarget(nullptr, depth), D3D_OK);
    device_->GetRenderTarget(&now);
    EXPECT_EQ(now, level);
    now->Release();
    // A colour texture level is refused as the depth surface.
    EXPECT_EQ(device_->SetRenderTarget(back, level), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->SetRenderTarget(back, depth), D3D_OK);

    // A reset waits for the default-pool texture and the surfaces held.
    D3DPRESENT_PARAMETERS p = parameters();
    // Reset is refused while the test still holds the default-pool texture, its level, or the back
    // buffer and depth surfaces obtained above; releasing the texture alone is not enough, as the
    // next attempt shows.
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    level->Release();
    target->Release();
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    back->Release();
    depth->Release();
    p = parameters();
    p.BackBufferWidth = 24;
    p.BackBufferHeight = 20;
    // Reset takes the new size, and the back buffer read afterwards has it.
    EXPECT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(p.BackBufferWidth, 24u);
    dt::Pixels pixels;
    ASSERT_TRUE(dt::readBackBuffer(pixels));
    EXPECT_EQ(pixels.width, 24u);
    EXPECT_EQ(pixels.height, 20u);

    // Full screen is not offered.
    p.Windowed = FALSE;
    // Only windowed presentation is accepted.
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
}

TEST_F(Direct3D8Device, CreateDeviceChecksItsFlagsAndFaults)
{
    D3DPRESENT_PARAMETERS p = parameters();
    IDirect3DDevice8* second = nullptr;
    // A pure device together with software vertex processing is refused.
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                 D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &second),
              D3DERR_INVALIDCALL);
    // Only the HAL device type is offered.
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &p, &second),
              D3DERR_NOTAVAILABLE);
    // From here every CreateDevice fails, even with valid arguments, and leaves the out pointer
    // null.
    dt::failEveryCreateDevice();
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &p, &second),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(second, nullptr);
    // The fixture's device, then these three.
    EXPECT_EQ(dt::createDeviceAttempts(), 4u);
}

} // namespace
