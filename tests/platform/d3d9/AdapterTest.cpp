// The entry points, the adapter's modes and format checks, device creation
// and the faults tests can ask for.
#include "DeviceFixture.h"

namespace d3dtest {
namespace {

using Adapter = DeviceFixture;

TEST_F(Adapter, EntryPointsComeFromTheLibraryTable)
{
    // Both entry points are looked up in the library that SetUp loaded.
    ASSERT_NE(create9(), nullptr);
    ASSERT_NE(create9Ex(), nullptr);
    // A version the layer does not accept gives null from the plain entry point. For the Ex entry
    // point, ex starts as a non-null sentinel, so the check below shows that it clears the
    // out-pointer on failure.
    EXPECT_EQ(create9()(31), nullptr);
    IDirect3D9Ex* ex = reinterpret_cast<IDirect3D9Ex*>(1);
    EXPECT_TRUE(FAILED(create9Ex()(31, &ex)));
    EXPECT_EQ(ex, nullptr);

    // Hiding only the Ex entry point leaves the plain one reachable through the same handle. The
    // restore undoes that first hide before the whole library is hidden.
    ASSERT_TRUE(hideEntryPoint("d3d9.dll", "Direct3DCreate9Ex"));
    EXPECT_EQ(create9Ex(), nullptr);
    EXPECT_NE(create9(), nullptr);
    restoreHiddenLibraries();
    // Once the library is hidden, a fresh LoadLibraryA fails. library_ was loaded before this, and
    // TearDown restores the hidden libraries.
    ASSERT_TRUE(hideLibrary("d3d9.dll"));
    EXPECT_EQ(LoadLibraryA("d3d9.dll"), nullptr);
}

TEST_F(Adapter, CreateFaultGivesNullOrTheErrorCode)
{
    // failCreate makes both entry points fail: the plain one returns null, and the Ex one returns
    // the given code with a null interface.
    testing::failCreate(D3DERR_NOTAVAILABLE);
    EXPECT_EQ(create9()(D3D_SDK_VERSION), nullptr);
    IDirect3D9Ex* ex = nullptr;
    EXPECT_EQ(create9Ex()(D3D_SDK_VERSION, &ex), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(ex, nullptr);
    // A success code without an interface is a case callers must handle.
    testing::failCreate(D3D_OK);
    EXPECT_EQ(create9Ex()(D3D_SDK_VERSION, &ex), D3D_OK);
    EXPECT_EQ(ex, nullptr);
    // After the reset, creation works again. The interface is held in a local rather than a
    // fixture field, so it must be released here or the live-object check in TearDown fails.
    testing::reset();
    ASSERT_EQ(create9Ex()(D3D_SDK_VERSION, &ex), D3D_OK);
    ASSERT_NE(ex, nullptr);
    ex->Release();
}

TEST_F(Adapter, DisplayModesAndTheirFault)
{
    // d3d_ is stored in the fixture so that TearDown releases it.
    d3d_ = create9()(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_GT(mode.Height, 0u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Only the default adapter exists, so adapter 1 is refused.
    EXPECT_EQ(d3d_->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    // Of the formats queried here, only X8R8G8B8 lists any modes; the alpha format and the 16-bit
    // format both count 0.
    const UINT count = d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    EXPECT_GT(count, 0u);
    EXPECT_EQ(d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_A1R5G5B5), 0u);
    // Mode indices run from 0 to count − 1. The last index succeeds; index count is refused and
    // leaves the output record unchanged, which the width comparison shows.
    ASSERT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, count - 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    const D3DDISPLAYMODE before = mode;
    EXPECT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, count, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(mode.Width, before.Width);

    // After failAdapterDisplayMode, the same query that succeeded above fails.
    testing::failAdapterDisplayMode();
    EXPECT_TRUE(FAILED(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)));
}

TEST_F(Adapter, ExtendedModesTakeSizedRecords)
{
    // d3d_ is pointed at the Ex object so that TearDown, which releases only through d3d_, frees
    // it exactly once.
    ASSERT_EQ(create9Ex()(D3D_SDK_VERSION, &d3dEx_), D3D_OK);
    d3d_ = d3dEx_;
    D3DDISPLAYMODEEX mode{};
    // A record whose Size is still 0 is refused. The rotation pointer may be null.
    EXPECT_EQ(d3dEx_->GetAdapterDisplayModeEx(D3DADAPTER_DEFAULT, &mode, nullptr), D3DERR_INVALIDCALL);
    mode.Size = sizeof(mode);
    D3DDISPLAYROTATION rotation = 0;
    ASSERT_EQ(d3dEx_->GetAdapterDisplayModeEx(D3DADAPTER_DEFAULT, &mode, &rotation), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(rotation, D3DDISPLAYROTATION_IDENTITY);

    // A filter for X8R8G8B8 with progressive scan lines counts the same modes as the plain call
    // for that format.
    D3DDISPLAYMODEFILTER filter{sizeof(D3DDISPLAYMODEFILTER), D3DFMT_X8R8G8B8, D3DSCANLINEORDERING_PROGRESSIVE};
    const UINT count = d3dEx_->GetAdapterModeCountEx(D3DADAPTER_DEFAULT, &filter);
    EXPECT_EQ(count, d3dEx_->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8));
    ASSERT_GT(count, 0u);
    D3DDISPLAYMODEEX listed{};
    listed.Size = sizeof(listed);
    // Index 0 is in range because count is above 0; index count is one past the end.
    EXPECT_EQ(d3dEx_->EnumAdapterModesEx(D3DADAPTER_DEFAULT, &filter, 0, &listed), D3D_OK);
    EXPECT_EQ(d3dEx_->EnumAdapterModesEx(D3DADAPTER_DEFAULT, &filter, count, &listed), D3DERR_INVALIDCALL);
    // A filter whose Size is not the structure's size, or no filter at all, gives a count of 0
    // rather than an error.
    filter.Size = 8;
    EXPECT_EQ(d3dEx_->GetAdapterModeCountEx(D3DADAPTER_DEFAULT, &filter), 0u);
    EXPECT_EQ(d3dEx_->GetAdapterModeCountEx(D3DADAPTER_DEFAULT, nullptr), 0u);

    // The display-mode fault reaches the Ex query as well.
    testing::failAdapterDisplayMode();
    EXPECT_TRUE(FAILED(d3dEx_->GetAdapterDisplayModeEx(D3DADAPTER_DEFAULT, &mode, nullptr)));
}

TEST_F(Adapter, FormatChecks)
{
    // Every check here uses the HAL device on adapter 0 with an X8R8G8B8 display.
    d3d_ = create9()(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    const D3DFORMAT display = D3DFMT_X8R8G8B8;
    // These five back-buffer formats are accepted for a windowed device. A4R4G4B4 is not, and the
    // REF device type is not available at all.
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5})
        EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, display, format, TRUE), D3D_OK) << format;
    EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, display, D3DFMT_A4R4G4B4, TRUE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_REF, display, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);

    // These are the texture formats the layer accepts, including all three DXT compressions.
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                             D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
        EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE, format), D3D_OK) << format;
    // These are refused as textures, including D3DFMT_UNKNOWN and a depth format.
    for (D3DFORMAT format : {D3DFMT_R8G8B8, D3DFMT_P8, D3DFMT_V8U8, D3DFMT_UNKNOWN, D3DFMT_D16})
        EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE, format),
                  D3DERR_NOTAVAILABLE)
            << format;
    // These four depth-stencil formats are accepted. D24X4S4, D15S1 and a colour format are
    // refused.
    for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32})
        EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format),
                  D3D_OK)
            << format;
    for (D3DFORMAT format : {D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_A8R8G8B8})
        EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format),
                  D3DERR_NOTAVAILABLE)
            << format;
    // L8 can be used as a plain texture but not as a render target.
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_L8),
              D3DERR_NOTAVAILABLE);
    // The match check agrees with the depth-stencil list: D24S8 matches an X8R8G8B8 target, and
    // D15S1 does not.
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, display, D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, display, D3DFMT_X8R8G8B8, D3DFMT_D15S1),
              D3DERR_NOTAVAILABLE);

    // rejectFormat makes a format that passed above fail both the format check and the match
    // check.
    testing::rejectFormat(D3DFMT_D24S8);
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                      D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, display, D3DFMT_X8R8G8B8, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
}

TEST_F(Adapter, DeviceCreationFaults)
{
    d3d_ = create9()(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS p = parameters(16, 16);
    // With every creation set to fail, each of the three flag sets fails, device_ stays null, and
    // all three attempts are counted.
    testing::failEveryCreateDevice();
    for (DWORD flags : {0x50u, 0x80u, 0x20u})
        EXPECT_TRUE(FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, flags, &p, &device_)));
    EXPECT_EQ(device_, nullptr);
    EXPECT_EQ(testing::createDeviceAttempts(), 3u);

    testing::reset();
    // After the reset, only flag set 0x50 is made to fail. A retry with another set, here 0x80,
    // creates a device, and hasDevice reports it.
    testing::failCreateDeviceWithFlags(0x50);
    EXPECT_TRUE(FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x50, &p, &device_)));
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x80, &p, &device_), D3D_OK);
    EXPECT_TRUE(testing::hasDevice());
}

TEST_F(Adapter, DeviceCreationChecksItsArguments)
{
    d3d_ = create9()(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    // Each case below changes one field of these parameters, so p is rebuilt before the next
    // change.
    D3DPRESENT_PARAMETERS p = parameters(16, 16);
    // No vertex processing kind, two kinds, a pure device in software.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0, &p, &device_), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x60, &p, &device_), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x30, &p, &device_), D3DERR_INVALIDCALL);
    // Null presentation parameters are refused even with a valid flag set.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x20, nullptr, &device_), D3DERR_INVALIDCALL);
    p.Windowed = FALSE;
    // A full-screen request fails, though the exact error code is not checked.
    EXPECT_TRUE(FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x20, &p, &device_)));
    p = parameters(16, 16);
    p.BackBufferFormat = D3DFMT_A4R4G4B4;
    // A back-buffer format that CheckDeviceType refuses is refused at creation too.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x20, &p, &device_), D3DERR_INVALIDCALL);
    p = parameters(16, 16);
    p.hDeviceWindow = nullptr;
    // With no window in either the call or the parameters, creation is refused. None of the
    // refusals above set device_.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x20, &p, &device_), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_, nullptr);
    // A back buffer of size 0 takes the window's client size.
    p = parameters(0, 0);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x20, &p, &device_), D3D_OK);
    // The window made in SetUp is 64×64, and the size that was chosen is written back into p.
    EXPECT_EQ(p.BackBufferWidth, 64u);
    EXPECT_EQ(p.BackBufferHeight, 64u);
}

TEST_F(Adapter, CapsAsTheDriversReadThem)
{
    ASSERT_TRUE(makeDevice(false));
    D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_GE(caps.MaxPointSize, 1.0f);
    // No power-of-two or square-only limits are reported, so textures of any size can be made.
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY |
                                  D3DPTEXTURECAPS_NONPOW2CONDITIONAL),
              0u);
    // makeTexture creates dynamic textures, so this cap must be reported.
    EXPECT_NE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
    // A null caps record is refused.
    EXPECT_EQ(device_->GetDeviceCaps(nullptr), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3dtest
