// The Direct3D 8 driver and its factory.
#include "engine/video/DriverD3D8Win32.h"

#include "engine/app/Libraries.h"
#include "engine/video/D3D8Translation.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverFactories.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Texture.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velmara::video {

using namespace platform;
using namespace platform::d3d8;

namespace {

// Behaviour flags in the order they are tried: hardware vertex processing
// on a pure device, mixed, software.
const DWORD kBehaviourFlags[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                 D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};

// Together these bound the wait for a lost device to come back: ten tests 100 ms apart, about one
// second, before resetDevice makes a new device.
constexpr uint32_t kResetAttempts = 10;
constexpr uint32_t kResetWaitMs = 100;
// The eight stages that setDefaultStates gives their Direct3D 8 defaults.
constexpr uint32_t kStageCount = 8;

// Float render states are passed as the bit pattern of the float in a DWORD; memcpy copies the
// four bytes unchanged, so 1.0f becomes 0x3F800000.
DWORD floatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Formats are tried from the richest down for the asked colour depth, and the first the adapter
// accepts as a windowed back buffer over the display format wins. A depth other than 32, 24 or 16
// leaves the list empty and gives D3DFMT_UNKNOWN, as does a list refused entirely.
D3DFORMAT chooseBackBufferFormat(IDirect3D8* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                                 uint32_t colourBits)
{
    static const D3DFORMAT k32[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                    D3DFMT_X1R5G5B5};
    static const D3DFORMAT k24[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    static const D3DFORMAT k16[] = {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    const D3DFORMAT* list = nullptr;
    size_t count = 0;
    if (colourBits == 32) {
        list = k32;
        count = std::size(k32);
    } else if (colourBits == 24) {
        list = k24;
        count = std::size(k24);
    } else if (colourBits == 16) {
        list = k16;
        count = std::size(k16);
    }
    for (size_t i = 0; i < count; ++i)
        if (SUCCEEDED(d3d->CheckDeviceType(adapter, type, display, list[i], TRUE)))
            return list[i];
    return D3DFMT_UNKNOWN;
}

// The array is sized for the longest list, six entries, reached with no stencil at 32 bits. With a
// stencil and 24 bits the order is D24S8, D24X4S4, D15S1; without one, formats that carry stencil
// bits follow the pure depth formats as fallbacks. Any depth other than 16, 24 or 32 gives an
// empty list and D3DFMT_UNKNOWN.
D3DFORMAT chooseDepthStencilFormat(IDirect3D8* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                                   D3DFORMAT backBuffer, uint32_t depthBits, bool stencil)
{
    D3DFORMAT list[6];
    size_t count = 0;
    auto add = [&](D3DFORMAT format) { list[count++] = format; };
    if (stencil) {
        if (depthBits == 32 || depthBits == 24) {
            add(D3DFMT_D24S8);
            add(D3DFMT_D24X4S4);
        }
        if (depthBits == 32 || depthBits == 24 || depthBits == 16)
            add(D3DFMT_D15S1);
    } else {
        if (depthBits == 32)
            add(D3DFMT_D32);
        if (depthBits == 32 || depthBits == 24) {
            add(D3DFMT_D24X8);
            add(D3DFMT_D24X4S4);
            add(D3DFMT_D24S8);
        }
        if (depthBits == 32 || depthBits == 24 || depthBits == 16) {
            add(D3DFMT_D16);
            add(D3DFMT_D15S1);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // A candidate must both be usable as a depth-stencil surface and match the chosen back
        // buffer format; passing only the first check is not enough.
        if (SUCCEEDED(d3d->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                             list[i])) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, type, display, backBuffer, list[i])))
            return list[i];
    }
    return D3DFMT_UNKNOWN;
}

void toDisplayMode(const D3DDISPLAYMODE& in, DisplayMode* out)
{
    out->width = in.Width;
    out->height = in.Height;
    out->refreshRate = in.RefreshRate;
    out->format = d3d8::engineFormat(in.Format);
}

// A null pointer is skipped and the pointer is nulled after release, so a second call on the same
// member does nothing.
template <class T>
void release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

} // namespace

IDriver* createDriverD3D8Win32()
{
    // With nothrow a failed allocation returns null, which tryDriver counts as a driver that was
    // not made.
    return new (std::nothrow) DriverD3D8Win32();
}

// m_deviceCaps points at the module-wide g_deviceCaps, so readDeviceCaps fills the caps the rest
// of the module reads. A missing entry point or a failed create only sets m_errorText; tryDriver
// checks that text before initialize is ever called.
DriverD3D8Win32::DriverD3D8Win32() : m_deviceCaps(&g_deviceCaps)
{
    registerDirect3D8Library();
    auto create = reinterpret_cast<Direct3DCreate8Function>(app::getProcAddress("d3d8.dll", "Direct3DCreate8"));
    if (create == nullptr) {
        m_errorText = "Invalid d3d8.dll.";
        return;
    }
    m_d3d = create(D3D8_SDK_VERSION);
    if (m_d3d == nullptr)
        m_errorText = "Sorry, Can't create Direct3D8.";
}

DriverD3D8Win32::~DriverD3D8Win32()
{
    // Registered objects and kept back-buffer surfaces are let go before the device, and the
    // device before the Direct3D object that made it.
    unregisterAll();
    releaseKeptSurfaces();
    release(m_device);
    release(m_d3d);
}

bool DriverD3D8Win32::initialize(DriverConfig& config)
{
    // A constructor that failed leaves m_d3d null, so initialization stops before touching any
    // parameter.
    if (m_d3d == nullptr)
        return false;
    // 1. A windowed back buffer of the window's client size.
    std::memset(&m_presentParameters, 0, sizeof(m_presentParameters));
    // Without a window the back buffer size and device window stay zero from the memset.
    if (config.window != nullptr) {
        m_presentParameters.BackBufferWidth = config.window->clientSize.width;
        m_presentParameters.BackBufferHeight = config.window->clientSize.height;
        m_presentParameters.hDeviceWindow = config.window->window;
    }
    m_presentParameters.BackBufferCount = 1;
    m_presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_presentParameters.Windowed = TRUE;
    // Direct3D makes the depth-stencil buffer together with the device, in the format chosen
    // below, and setDefaultStates turns depth testing on from this flag.
    m_presentParameters.EnableAutoDepthStencil = TRUE;
    m_presentParameters.Flags = 0;

    // 2. The desktop's mode.
    D3DDISPLAYMODE display{};
    if (FAILED(m_d3d->GetAdapterDisplayMode(m_adapter, &display))) {
        m_errorText = "Sorry, Can't get current display mode.";
        return false;
    }

    // 3. and 4. The formats.
    m_presentParameters.BackBufferFormat =
        chooseBackBufferFormat(m_d3d, m_adapter, m_deviceType, display.Format, config.colourBits);
    // An unmatched format is stored as D3DFMT_UNKNOWN and left for CreateDevice to judge; the
    // depth format has to match the back buffer format chosen just above.
    m_presentParameters.AutoDepthStencilFormat =
        chooseDepthStencilFormat(m_d3d, m_adapter, m_deviceType, display.Format,
                                 m_presentParameters.BackBufferFormat, config.depthBits, config.stencil != 0);

    // 5. Copy swaps at the default interval; vertical sync is not asked for.
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_COPY;
    // Windowed devices take a refresh rate of 0.
    m_presentParameters.FullScreen_RefreshRateInHz = 0;
    m_presentParameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // 6. and 7.
    if (!createDevice(m_device)) {
        // The failure text is what a caller reads through getErrorText.
        m_errorText = "Sorry, Can't create Direct3D device.";
        return false;
    }
    // Caps are read only once a device exists; readDeviceCaps returns at once without one.
    readDeviceCaps();
    return true;
}

// The three behaviour flags are tried in order and the first device made wins. The out parameter
// is written only on success, so resetDevice can pass a fresh pointer and keep the old device when
// every attempt fails.
bool DriverD3D8Win32::createDevice(IDirect3DDevice8*& device)
{
    for (DWORD flags : kBehaviourFlags) {
        IDirect3DDevice8* created = nullptr;
        if (SUCCEEDED(m_d3d->CreateDevice(m_adapter, m_deviceType, m_presentParameters.hDeviceWindow, flags,
                                          &m_presentParameters, &created)) &&
            created != nullptr) {
            device = created;
            return true;
        }
    }
    return false;
}

void DriverD3D8Win32::readDeviceCaps()
{
    if (m_device == nullptr)
        return;
    // The caps are zeroed first, so a failed query leaves zeros rather than stale values.
    std::memset(&m_caps, 0, sizeof(m_caps));
    m_device->GetDeviceCaps(&m_caps);
    // maxActiveLights bounds the light loop in applyDefaultStates, and the raw MaxPointSize is
    // passed into every render state translation.
    m_deviceCaps->maxActiveLights = m_caps.MaxActiveLights;
    m_deviceCaps->maxPointSize = m_caps.MaxPointSize;
    // Either texture cap bit counts as a power-of-two restriction, so a device with only
    // conditional support for other sizes is treated as power-of-two only.
    m_deviceCaps->powerOfTwoOnly =
        (m_caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) != 0 ? 1 : 0;
    m_deviceCaps->squareOnly = (m_caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 ? 1 : 0;
    // This flag picks the pool and usage in registerTexture and the path fillTexture takes.
    m_dynamicTextures = (m_caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;

    // The adapter's own format is tested against, whether or not the
    // engine has a name for it.
    D3DDISPLAYMODE display{};
    const bool haveDisplay = SUCCEEDED(m_d3d->GetAdapterDisplayMode(m_adapter, &display));
    // Each engine format maps to itself when the adapter accepts it as a texture over the display
    // format, else to A8R8G8B8. A format with no Direct3D 8 counterpart, or a failed display mode
    // query, maps to A8R8G8B8 as well.
    for (uint32_t f = 0; f < kFormatCount; ++f) {
        const D3DFORMAT mapped = d3d8::format(static_cast<Format>(f));
        const bool accepted = haveDisplay && mapped != D3DFMT_UNKNOWN &&
                              SUCCEEDED(m_d3d->CheckDeviceFormat(m_adapter, m_deviceType, display.Format, 0,
                                                                 D3DRTYPE_TEXTURE, mapped));
        m_deviceCaps->formatSubstitutes[f] = accepted ? static_cast<Format>(f) : Format::A8R8G8B8;
    }
}

bool DriverD3D8Win32::isReady()
{
    return m_device != nullptr;
}

// size holds width then height. A device already made is reset at once with the new parameters;
// before that the values wait for device creation.
void DriverD3D8Win32::setBackBufferSize(const int32_t* size)
{
    if (size == nullptr)
        return;
    m_presentParameters.BackBufferWidth = static_cast<UINT>(size[0]);
    m_presentParameters.BackBufferHeight = static_cast<UINT>(size[1]);
    if (m_device != nullptr)
        resetDevice(true);
}

void DriverD3D8Win32::clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil)
{
    // Only the target, depth and stencil bits pass the mask, so the engine's flag values must
    // share those bit values; with none left nothing is cleared. A null colour clears to 0.
    const DWORD clearFlags = flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    if (clearFlags == 0 || m_device == nullptr)
        return;
    m_device->Clear(0, nullptr, clearFlags, colour != nullptr ? *colour : 0, depth, stencil);
}

void DriverD3D8Win32::setViewport(const int32_t* rect)
{
    if (rect == nullptr || m_device == nullptr)
        return;
    // rect is left, top, right, bottom, and width and height are differences: {10, 20, 650, 500}
    // gives X 10, Y 20, width 640, height 480, with depth from 0 to 1.
    const D3DVIEWPORT8 viewport{static_cast<DWORD>(rect[0]), static_cast<DWORD>(rect[1]),
                                static_cast<DWORD>(rect[2] - rect[0]), static_cast<DWORD>(rect[3] - rect[1]), 0.0f,
                                1.0f};
    m_device->SetViewport(&viewport);
}

bool DriverD3D8Win32::beginScene()
{
    if (m_device == nullptr)
        return false;
    // A reset flagged by present runs here first; if it fails, no scene is begun and the caller
    // gets false.
    if (m_resetPending != 0 && !resetDevice(false))
        return false;
    return SUCCEEDED(m_device->BeginScene());
}

bool DriverD3D8Win32::present()
{
    if (m_device == nullptr)
        return false;
    // present ends the scene that beginScene began, so the two are called in pairs.
    m_device->EndScene();
    const HRESULT result = m_device->Present(nullptr, nullptr, nullptr, nullptr);
    // A lost device is reported as success with a reset flagged, so the frame loop keeps going and
    // the next beginScene does the reset.
    if (result == D3DERR_DEVICELOST) {
        m_resetPending = 1;
        return true;
    }
    return SUCCEEDED(result);
}

void DriverD3D8Win32::setTransform(TransformType type, const Matrix4* matrix)
{
    if (matrix == nullptr || m_device == nullptr)
        return;
    D3DMATRIX d3dMatrix;
    // The engine matrix is sixteen floats in the same order as D3DMATRIX; the build fails if the
    // two sizes differ.
    static_assert(sizeof(d3dMatrix) == sizeof(matrix->m));
    std::memcpy(&d3dMatrix, matrix->m, sizeof(d3dMatrix));
    m_device->SetTransform(d3d8::transformType(type), &d3dMatrix);
}

void DriverD3D8Win32::resetTransform(TransformType type)
{
    // The module's stored matrix for this type is sent to the device again.
    setTransform(type, getTransform(type));
}

void DriverD3D8Win32::setRenderState(RenderState state, uint32_t value)
{
    const D3DRENDERSTATETYPE mapped = d3d8::renderState(state);
    // A mapped value of 0 marks an engine state with no Direct3D 8 counterpart, which is dropped.
    if (mapped == 0 || m_device == nullptr)
        return;
    m_device->SetRenderState(mapped, d3d8::renderStateValue(state, value, m_caps.MaxPointSize));
}

void DriverD3D8Win32::setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    const D3DTEXTURESTAGESTATETYPE mapped = d3d8::textureStageState(state);
    if (mapped == 0 || m_device == nullptr)
        return;
    m_device->SetTextureStageState(stage, mapped, d3d8::textureStageValue(state, value));
}

void DriverD3D8Win32::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    // Direct3D 8 has no sampler states: addressing and filtering are texture stage states, so the
    // sampler number is used as the stage.
    const D3DTEXTURESTAGESTATETYPE mapped = d3d8::samplerState(state);
    if (mapped == 0 || m_device == nullptr)
        return;
    m_device->SetTextureStageState(sampler, mapped, d3d8::samplerValue(state, value));
}

void DriverD3D8Win32::setDefaultStates()
{
    if (m_device == nullptr)
        return;
    // Address and filter states belong here too, as Direct3D 8 keeps them per stage.
    // applyDefaultStates afterwards sends the engine's own values over several of these, such as
    // the alpha compare.
    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        auto set = [&](D3DTEXTURESTAGESTATETYPE type, DWORD value) {
            m_device->SetTextureStageState(stage, type, value);
        };
        set(D3DTSS_COLOROP, D3DTOP_DISABLE);
        set(D3DTSS_COLORARG1, D3DTA_TEXTURE);
        set(D3DTSS_COLORARG2, D3DTA_CURRENT);
        set(D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        set(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        set(D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        set(D3DTSS_BUMPENVMAT00, 0);
        set(D3DTSS_BUMPENVMAT01, 0);
        set(D3DTSS_BUMPENVMAT10, 0);
        set(D3DTSS_BUMPENVMAT11, 0);
        set(D3DTSS_TEXCOORDINDEX, stage);
        set(D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        set(D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        set(D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
        set(D3DTSS_BORDERCOLOR, 0);
        set(D3DTSS_MAGFILTER, D3DTEXF_POINT);
        set(D3DTSS_MINFILTER, D3DTEXF_POINT);
        set(D3DTSS_MIPFILTER, D3DTEXF_NONE);
        set(D3DTSS_MIPMAPLODBIAS, 0);
        set(D3DTSS_MAXMIPLEVEL, 0);
        set(D3DTSS_MAXANISOTROPY, 1);
        set(D3DTSS_BUMPENVLSCALE, 0);
        set(D3DTSS_BUMPENVLOFFSET, 0);
        set(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        set(D3DTSS_COLORARG0, D3DTA_CURRENT);
        set(D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        set(D3DTSS_RESULTARG, D3DTA_CURRENT);
    }

    // Depth testing follows EnableAutoDepthStencil, which initialize sets TRUE, and the largest
    // point size is the device's maximum capped at 64: a cap of 256 gives 64, a cap of 8 gives 8.
    auto set = [&](D3DRENDERSTATETYPE state, DWORD value) { m_device->SetRenderState(state, value); };
    set(D3DRS_ZENABLE, m_presentParameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    set(D3DRS_FILLMODE, D3DFILL_SOLID);
    set(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    set(D3DRS_LINEPATTERN, 0);
    set(D3DRS_ZWRITEENABLE, TRUE);
    set(D3DRS_ALPHATESTENABLE, FALSE);
    set(D3DRS_LASTPIXEL, FALSE);
    set(D3DRS_SRCBLEND, D3DBLEND_ONE);
    set(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    set(D3DRS_CULLMODE, D3DCULL_CCW);
    set(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    set(D3DRS_ALPHAREF, 0);
    set(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    set(D3DRS_DITHERENABLE, FALSE);
    set(D3DRS_ALPHABLENDENABLE, TRUE);
    set(D3DRS_FOGENABLE, FALSE);
    set(D3DRS_SPECULARENABLE, FALSE);
    set(D3DRS_ZVISIBLE, 0);
    set(D3DRS_FOGCOLOR, 0);
    set(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    set(D3DRS_FOGSTART, floatBits(0.0f));
    set(D3DRS_FOGEND, floatBits(1.0f));
    set(D3DRS_FOGDENSITY, floatBits(1.0f));
    set(D3DRS_EDGEANTIALIAS, FALSE);
    set(D3DRS_ZBIAS, 0);
    set(D3DRS_RANGEFOGENABLE, FALSE);
    set(D3DRS_STENCILENABLE, FALSE);
    set(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    set(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    set(D3DRS_STENCILREF, 0);
    set(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    set(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    set(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    // The eight wrap states have consecutive values, so one loop sets all of them to 0.
    for (DWORD wrap = D3DRS_WRAP0; wrap <= D3DRS_WRAP7; ++wrap)
        set(wrap, 0);
    set(D3DRS_CLIPPING, TRUE);
    set(D3DRS_LIGHTING, TRUE);
    set(D3DRS_AMBIENT, 0);
    set(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    set(D3DRS_COLORVERTEX, TRUE);
    set(D3DRS_LOCALVIEWER, TRUE);
    set(D3DRS_NORMALIZENORMALS, FALSE);
    set(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    set(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    set(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    set(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    set(D3DRS_VERTEXBLEND, 0);
    set(D3DRS_CLIPPLANEENABLE, 0);
    set(D3DRS_SOFTWAREVERTEXPROCESSING, FALSE);
    set(D3DRS_POINTSIZE, floatBits(1.0f));
    set(D3DRS_POINTSIZE_MIN, floatBits(1.0f));
    set(D3DRS_POINTSPRITEENABLE, FALSE);
    set(D3DRS_POINTSCALEENABLE, FALSE);
    set(D3DRS_POINTSCALE_A, floatBits(1.0f));
    set(D3DRS_POINTSCALE_B, floatBits(0.0f));
    set(D3DRS_POINTSCALE_C, floatBits(0.0f));
    set(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    set(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu);
    set(D3DRS_PATCHEDGESTYLE, 0);
    set(D3DRS_PATCHSEGMENTS, floatBits(1.0f));
    set(D3DRS_POINTSIZE_MAX, floatBits(std::min(m_caps.MaxPointSize, 64.0f)));
    set(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    set(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE |
                                    D3DCOLORWRITEENABLE_ALPHA);
    set(D3DRS_TWEENFACTOR, floatBits(0.0f));
    set(D3DRS_BLENDOP, D3DBLENDOP_ADD);
}

// ---- Registration.

bool DriverD3D8Win32::registerDepthStencilSurface(DepthStencilSurface* surface)
{
    // A surface already in the table returns true without a second device surface; a full table or
    // no device returns false before anything is made.
    if (surface == nullptr)
        return false;
    if (m_depthStencilSurfaces.find(surface) >= 0)
        return true;
    if (m_depthStencilSurfaces.isFull() || m_device == nullptr)
        return false;
    IDirect3DSurface8* created = nullptr;
    if (FAILED(m_device->CreateDepthStencilSurface(static_cast<UINT>(surface->width()),
                                                   static_cast<UINT>(surface->height()),
                                                   d3d8::format(surface->format()), D3DMULTISAMPLE_NONE,
                                                   &created)) ||
        created == nullptr)
        return false;
    // The table's answer is the result, so a refused add reports failure.
    return m_depthStencilSurfaces.add(surface, created, m_device);
}

// Render targets get a one-level default-pool texture in their own table and are not filled; other
// textures go to m_textures and are filled from their pixels.
bool DriverD3D8Win32::registerTexture(Texture* texture)
{
    if (texture == nullptr)
        return false;
    if (isTextureRegistered(texture))
        return true;
    if (m_device == nullptr)
        return false;
    const auto width = static_cast<UINT>(texture->width());
    const auto height = static_cast<UINT>(texture->height());
    const D3DFORMAT format = d3d8::format(texture->format());
    IDirect3DTexture8* created = nullptr;
    if (dynamic_cast<RenderTarget*>(texture) != nullptr) {
        if (m_renderTargets.isFull())
            return false;
        if (FAILED(m_device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                           &created)) ||
            created == nullptr)
            return false;
        return m_renderTargets.add(texture, created, m_device);
    }
    if (m_textures.isFull())
        return false;
    // With dynamic textures the default pool with dynamic usage is used, else the managed pool.
    const DWORD usage = m_dynamicTextures ? D3DUSAGE_DYNAMIC : 0;
    const D3DPOOL pool = m_dynamicTextures ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    // A device object that cannot be made leaves the texture unregistered,
    // rather than a table entry that every later bind would have to test.
    if (FAILED(m_device->CreateTexture(width, height, texture->levels(), usage, format, pool, &created)) ||
        created == nullptr)
        return false;
    // The texture counts as registered even when filling fails: it stays dirty, and setTexture
    // fills it again on its next bind.
    m_textures.add(texture, created, m_device);
    if (fillTexture(texture, created))
        texture->setDirty(false);
    return true;
}

bool DriverD3D8Win32::registerIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return false;
    if (m_indexBuffers.find(buffer) >= 0)
        return true;
    if (m_indexBuffers.isFull() || m_device == nullptr)
        return false;
    // Every buffer is write-only in the default pool; default-pool objects are why resetDevice
    // unregisters them before a reset and registers them again after.
    const DWORD usage = D3DUSAGE_WRITEONLY | (buffer->isDynamic() ? D3DUSAGE_DYNAMIC : 0);
    IDirect3DIndexBuffer8* created = nullptr;
    // Indices are 16 bits, so 300 indices make a 600-byte buffer.
    if (FAILED(m_device->CreateIndexBuffer(buffer->indexCount() * sizeof(uint16_t), usage, D3DFMT_INDEX16,
                                           D3DPOOL_DEFAULT, &created)) ||
        created == nullptr)
        return false;
    m_indexBuffers.add(buffer, created, m_device);
    // The whole range is marked dirty so the first upload copies every index.
    buffer->markDirty(0, buffer->indexCount());
    uploadIndexBuffer(buffer, created);
    return true;
}

bool DriverD3D8Win32::registerVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return false;
    if (m_vertexBuffers.find(buffer) >= 0)
        return true;
    if (m_vertexBuffers.isFull() || m_device == nullptr)
        return false;
    const DWORD usage = D3DUSAGE_WRITEONLY | (buffer->isDynamic() ? D3DUSAGE_DYNAMIC : 0);
    IDirect3DVertexBuffer8* created = nullptr;
    // Size is vertexCount times stride, so 100 vertices of 32 bytes make 3200 bytes; the buffer's
    // FVF comes from its engine vertex format.
    if (FAILED(m_device->CreateVertexBuffer(buffer->vertexCount() * buffer->stride(), usage,
                                            d3d8::vertexFormat(buffer->format()), D3DPOOL_DEFAULT, &created)) ||
        created == nullptr)
        return false;
    m_vertexBuffers.add(buffer, created, m_device);
    // The whole buffer goes up at creation.
    if (buffer->vertexCount() > 0 && buffer->lock(0, buffer->vertexCount()) != nullptr)
        buffer->unlock();
    uploadVertexBuffer(buffer, created);
    return true;
}

void DriverD3D8Win32::unregisterDepthStencilSurface(DepthStencilSurface* surface)
{
    // Objects not in the table are ignored, so unregistering twice does nothing.
    const int32_t index = m_depthStencilSurfaces.find(surface);
    if (index >= 0)
        m_depthStencilSurfaces.remove(static_cast<uint32_t>(index));
}

void DriverD3D8Win32::unregisterTexture(Texture* texture)
{
    // A texture is looked for among plain textures first and then among render targets, and is
    // removed from the first table that has it.
    int32_t index = m_textures.find(texture);
    if (index >= 0) {
        m_textures.remove(static_cast<uint32_t>(index));
        return;
    }
    index = m_renderTargets.find(texture);
    if (index >= 0)
        m_renderTargets.remove(static_cast<uint32_t>(index));
}

void DriverD3D8Win32::unregisterIndexBuffer(IndexBuffer* buffer)
{
    const int32_t index = m_indexBuffers.find(buffer);
    if (index >= 0)
        m_indexBuffers.remove(static_cast<uint32_t>(index));
}

void DriverD3D8Win32::unregisterVertexBuffer(VertexBuffer* buffer)
{
    const int32_t index = m_vertexBuffers.find(buffer);
    if (index >= 0)
        m_vertexBuffers.remove(static_cast<uint32_t>(index));
}

bool DriverD3D8Win32::isDepthStencilSurfaceRegistered(DepthStencilSurface* surface)
{
    return m_depthStencilSurfaces.find(surface) >= 0;
}

bool DriverD3D8Win32::isTextureRegistered(Texture* texture)
{
    // A handle indexes the table of the texture's own kind.
    if (dynamic_cast<RenderTarget*>(texture) != nullptr)
        return m_renderTargets.find(texture) >= 0 || m_textures.find(texture) >= 0;
    return m_textures.find(texture) >= 0 || m_renderTargets.find(texture) >= 0;
}

bool DriverD3D8Win32::isIndexBufferRegistered(IndexBuffer* buffer)
{
    return m_indexBuffers.find(buffer) >= 0;
}

bool DriverD3D8Win32::isVertexBufferRegistered(VertexBuffer* buffer)
{
    return m_vertexBuffers.find(buffer) >= 0;
}

void DriverD3D8Win32::listDepthStencilSurfaces(std::vector<DepthStencilSurface*>& out)
{
    // Every listed object gets a reference the caller now owns; out is appended to, not cleared.
    // saveListed and restoreSaved give these references back.
    for (uint32_t i = 0; i < m_depthStencilSurfaces.count(); ++i) {
        DepthStencilSurface* surface = m_depthStencilSurfaces.at(i).object;
        surface->addRef();
        out.push_back(surface);
    }
}

void DriverD3D8Win32::listTextures(std::vector<Texture*>& out)
{
    for (uint32_t i = 0; i < m_textures.count(); ++i) {
        Texture* texture = m_textures.at(i).object;
        texture->addRef();
        out.push_back(texture);
    }
    // Render targets follow plain textures in the same list; on re-registration the dynamic_cast
    // in registerTexture sends them back to m_renderTargets.
    for (uint32_t i = 0; i < m_renderTargets.count(); ++i) {
        Texture* target = m_renderTargets.at(i).object;
        target->addRef();
        out.push_back(target);
    }
}

void DriverD3D8Win32::listIndexBuffers(std::vector<IndexBuffer*>& out)
{
    for (uint32_t i = 0; i < m_indexBuffers.count(); ++i) {
        IndexBuffer* buffer = m_indexBuffers.at(i).object;
        buffer->addRef();
        out.push_back(buffer);
    }
}

void DriverD3D8Win32::listVertexBuffers(std::vector<VertexBuffer*>& out)
{
    for (uint32_t i = 0; i < m_vertexBuffers.count(); ++i) {
        VertexBuffer* buffer = m_vertexBuffers.at(i).object;
        buffer->addRef();
        out.push_back(buffer);
    }
}

// Entries are removed from the end of each table, so the indices of those left stay valid while
// the loop runs.
void DriverD3D8Win32::unregisterAll()
{
    while (m_vertexBuffers.count() > 0)
        m_vertexBuffers.remove(m_vertexBuffers.count() - 1);
    while (m_indexBuffers.count() > 0)
        m_indexBuffers.remove(m_indexBuffers.count() - 1);
    while (m_textures.count() > 0)
        m_textures.remove(m_textures.count() - 1);
    while (m_renderTargets.count() > 0)
        m_renderTargets.remove(m_renderTargets.count() - 1);
    while (m_depthStencilSurfaces.count() > 0)
        m_depthStencilSurfaces.remove(m_depthStencilSurfaces.count() - 1);
}

// ---- Filling and uploading.

bool DriverD3D8Win32::fillTexture(Texture* texture, IDirect3DTexture8* deviceTexture)
{
    // Levels are capped at LockedLevels::kMaxEntries so the entry array is never written past its
    // end.
    const uint32_t levels = std::min<uint32_t>(deviceTexture->GetLevelCount(), LockedLevels::kMaxEntries);
    LockedLevels locked{};

    // One level without dynamic textures goes through an image surface.
    if (!m_dynamicTextures && levels == 1) {
        // The image surface is locked, filled by reload, unlocked and copied to level 0; the
        // result is true only when the copy succeeded, and the image is released on every path
        // once made.
        IDirect3DSurface8* image = nullptr;
        if (FAILED(m_device->CreateImageSurface(static_cast<UINT>(texture->width()),
                                                static_cast<UINT>(texture->height()),
                                                d3d8::format(texture->format()), &image)) ||
            image == nullptr)
            return false;
        D3DLOCKED_RECT rect{};
        bool filled = false;
        if (SUCCEEDED(image->LockRect(&rect, nullptr, 0))) {
            locked.entries[0] = {static_cast<uint8_t*>(rect.pBits), static_cast<uint32_t>(rect.Pitch), 0};
            locked.count = 1;
            texture->reload(&locked);
            image->UnlockRect();
            IDirect3DSurface8* level = nullptr;
            if (SUCCEEDED(deviceTexture->GetSurfaceLevel(0, &level)) && level != nullptr) {
                filled = SUCCEEDED(m_device->CopyRects(image, nullptr, 0, level, nullptr));
                level->Release();
            }
        }
        image->Release();
        return filled;
    }

    // Dynamic textures, and managed ones of several levels, are locked in
    // place: a copy into a managed texture is refused by the device.
    bool all = true;
    // A level that will not lock is skipped and the result is false, so the texture stays dirty.
    // Each entry keeps its level number for the unlock: with four levels and level 2 failing,
    // reload gets levels 0, 1 and 3.
    for (uint32_t level = 0; level < levels; ++level) {
        D3DLOCKED_RECT rect{};
        if (FAILED(deviceTexture->LockRect(level, &rect, nullptr, 0))) {
            all = false;
            continue;
        }
        locked.entries[locked.count++] = {static_cast<uint8_t*>(rect.pBits), static_cast<uint32_t>(rect.Pitch),
                                          level};
    }
    if (locked.count > 0)
        texture->reload(&locked);
    for (uint32_t i = 0; i < locked.count; ++i)
        deviceTexture->UnlockRect(locked.entries[i].level);
    return all;
}

void DriverD3D8Win32::uploadVertexBuffer(VertexBuffer* buffer, IDirect3DVertexBuffer8* deviceBuffer)
{
    if (!buffer->isDirty() || buffer->data() == nullptr)
        return;
    // The dirty range is in vertices, first inclusive and last exclusive, clamped to the vertex
    // count: first 10, last 20 with stride 24 locks 240 bytes at offset 240. An empty or inverted
    // range copies nothing.
    const uint32_t first = static_cast<uint32_t>(buffer->dirtyFirst());
    const uint32_t last = std::min(static_cast<uint32_t>(buffer->dirtyLast()), buffer->vertexCount());
    if (first >= last)
        return;
    const UINT offset = first * buffer->stride();
    const UINT size = (last - first) * buffer->stride();
    BYTE* target = nullptr;
    // Dynamic buffers lock with discard.
    if (FAILED(deviceBuffer->Lock(offset, size, &target, buffer->isDynamic() ? D3DLOCK_DISCARD : 0)) ||
        target == nullptr)
        return;
    std::memcpy(target, reinterpret_cast<const uint8_t*>(buffer->data()) + offset, size);
    deviceBuffer->Unlock();
    // The dirty range is cleared only after a copy, so a failed lock leaves it for the next bind.
    buffer->clearDirtyRange();
}

void DriverD3D8Win32::uploadIndexBuffer(IndexBuffer* buffer, IDirect3DIndexBuffer8* deviceBuffer)
{
    if (!buffer->isDirty() || buffer->data() == nullptr)
        return;
    const uint32_t first = static_cast<uint32_t>(buffer->dirtyFirst());
    const uint32_t last = std::min(static_cast<uint32_t>(buffer->dirtyLast()), buffer->indexCount());
    if (first >= last)
        return;
    // Offsets and sizes count two-byte indices: first 6, last 12 copies 12 bytes from offset 12.
    const UINT offset = first * sizeof(uint16_t);
    const UINT size = (last - first) * sizeof(uint16_t);
    BYTE* target = nullptr;
    if (FAILED(deviceBuffer->Lock(offset, size, &target, buffer->isDynamic() ? D3DLOCK_DISCARD : 0)) ||
        target == nullptr)
        return;
    std::memcpy(target, reinterpret_cast<const uint8_t*>(buffer->data()) + offset, size);
    deviceBuffer->Unlock();
    buffer->clearDirtyRange();
}

// ---- Binding and drawing.

void DriverD3D8Win32::setTexture(uint32_t stage, Texture* texture)
{
    if (m_device == nullptr)
        return;
    if (texture == nullptr) {
        m_device->SetTexture(stage, nullptr);
        return;
    }
    // Render targets are looked up first and bound without any fill.
    int32_t index = m_renderTargets.find(texture);
    if (index >= 0) {
        m_device->SetTexture(stage, m_renderTargets.at(static_cast<uint32_t>(index)).resource);
        return;
    }
    // An object that is not registered (a reset lost it, or it was never
    // registered) is not bound: its handle indexes nothing.
    index = m_textures.find(texture);
    if (index < 0) {
        m_device->SetTexture(stage, nullptr);
        return;
    }
    IDirect3DTexture8* deviceTexture = m_textures.at(static_cast<uint32_t>(index)).resource;
    // A dirty texture is filled again before binding; only a successful fill clears the flag.
    if (texture->isDirty() && fillTexture(texture, deviceTexture))
        texture->setDirty(false);
    m_device->SetTexture(stage, deviceTexture);
}

void DriverD3D8Win32::setIndexBuffer(IndexBuffer* buffer)
{
    if (m_device == nullptr)
        return;
    // An unregistered buffer unbinds the indices; a registered one first uploads its pending dirty
    // range, then is bound with base vertex index 0.
    const int32_t index = m_indexBuffers.find(buffer);
    if (index < 0) {
        m_device->SetIndices(nullptr, 0);
        return;
    }
    IDirect3DIndexBuffer8* deviceBuffer = m_indexBuffers.at(static_cast<uint32_t>(index)).resource;
    uploadIndexBuffer(buffer, deviceBuffer);
    m_device->SetIndices(deviceBuffer, 0);
}

void DriverD3D8Win32::setVertexBuffer(VertexBuffer* buffer)
{
    if (m_device == nullptr)
        return;
    // Everything draws from stream 0; in Direct3D 8 the FVF code is passed as the vertex shader,
    // and an unregistered buffer clears both.
    const int32_t index = m_vertexBuffers.find(buffer);
    if (index < 0) {
        m_device->SetStreamSource(0, nullptr, 0);
        m_device->SetVertexShader(0);
        return;
    }
    IDirect3DVertexBuffer8* deviceBuffer = m_vertexBuffers.at(static_cast<uint32_t>(index)).resource;
    uploadVertexBuffer(buffer, deviceBuffer);
    m_device->SetStreamSource(0, deviceBuffer, buffer->stride());
    m_device->SetVertexShader(d3d8::vertexFormat(buffer->format()));
}

void DriverD3D8Win32::setRenderTarget(RenderTarget* target, DepthStencilSurface* surface)
{
    if (m_device == nullptr)
        return;
    // The first switch away from the back buffer keeps its surfaces.
    if (target != nullptr && m_backBufferColour == nullptr) {
        // Both Get calls add a reference; these kept surfaces are given back when switching to the
        // back buffer again, or by releaseKeptSurfaces.
        m_device->GetRenderTarget(&m_backBufferColour);
        m_device->GetDepthStencilSurface(&m_backBufferDepth);
    }

    IDirect3DSurface8* colour = nullptr;
    const int32_t targetIndex = target != nullptr ? m_renderTargets.find(target) : -1;
    if (target != nullptr) {
        // An unregistered target changes nothing, not even the depth surface.
        if (targetIndex < 0)
            return;
        if (FAILED(m_renderTargets.at(static_cast<uint32_t>(targetIndex)).resource->GetSurfaceLevel(0, &colour)))
            return;
    } else if (m_backBufferColour != nullptr) {
        // The kept reference moves into colour, so the Release after SetRenderTarget gives it back
        // and the member no longer holds the back buffer.
        colour = m_backBufferColour;
        m_backBufferColour = nullptr;
    } else {
        // Already on the back buffer.
        m_device->GetRenderTarget(&colour);
    }

    // A depth surface from the table is held by the table and not released here; only surfaces
    // from a Get call or taken from the kept member are, as depthReferenced records.
    IDirect3DSurface8* depth = nullptr;
    bool depthReferenced = false;
    const int32_t depthIndex = m_depthStencilSurfaces.find(surface);
    if (depthIndex >= 0) {
        depth = m_depthStencilSurfaces.at(static_cast<uint32_t>(depthIndex)).resource;
    } else if (m_backBufferDepth != nullptr) {
        depth = m_backBufferDepth;
        m_backBufferDepth = nullptr;
        depthReferenced = true;
    } else {
        // Nothing kept: the depth surface in use stays, rather than none.
        m_device->GetDepthStencilSurface(&depth);
        depthReferenced = depth != nullptr;
    }

    // Colour from GetSurfaceLevel or GetRenderTarget carries a reference, so it is released once
    // the device has been switched.
    m_device->SetRenderTarget(colour, depth);
    if (colour != nullptr)
        colour->Release();
    if (depthReferenced)
        depth->Release();
}

void DriverD3D8Win32::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (m_device != nullptr)
        m_device->DrawPrimitive(d3d8::primitiveType(type), startVertex, primitiveCount);
}

void DriverD3D8Win32::drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t startIndex, uint32_t primitiveCount)
{
    if (m_device != nullptr)
        m_device->DrawIndexedPrimitive(d3d8::primitiveType(type), minIndex, vertexCount, startIndex,
                                       primitiveCount);
}

void DriverD3D8Win32::drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount,
                                      const void* vertices, uint32_t stride)
{
    if (m_device == nullptr)
        return;
    // The FVF is set on every call, since the drawn vertices need not match the bound buffer's
    // format.
    m_device->SetVertexShader(d3d8::vertexFormat(format));
    m_device->DrawPrimitiveUP(d3d8::primitiveType(type), primitiveCount, vertices, stride);
}

// ---- Display modes and lights.

void DriverD3D8Win32::getCurrentDisplayMode(DisplayMode* mode)
{
    if (m_d3d == nullptr || mode == nullptr)
        return;
    D3DDISPLAYMODE display{};
    // A failed query sets the error text and leaves mode unchanged; getDisplayMode behaves the
    // same.
    if (FAILED(m_d3d->GetAdapterDisplayMode(m_adapter, &display))) {
        m_errorText = "Sorry, Can't get current display mode.";
        return;
    }
    toDisplayMode(display, mode);
}

uint32_t DriverD3D8Win32::getDisplayModeCount()
{
    // Without a Direct3D object there are no modes.
    return m_d3d != nullptr ? m_d3d->GetAdapterModeCount(m_adapter) : 0;
}

void DriverD3D8Win32::getDisplayMode(uint32_t index, DisplayMode* mode)
{
    if (m_d3d == nullptr || mode == nullptr)
        return;
    D3DDISPLAYMODE display{};
    if (FAILED(m_d3d->EnumAdapterModes(m_adapter, index, &display))) {
        m_errorText = "Sorry, Can't enumerate display mode.";
        return;
    }
    toDisplayMode(display, mode);
}

void DriverD3D8Win32::setLight(uint32_t index, const Light* light)
{
    if (m_device == nullptr)
        return;
    if (light != nullptr) {
        D3DLIGHT8 d3dLight{};
        // colour is read as 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.502, blue 0, with
        // alpha 1. Diffuse and specular share it.
        const D3DCOLORVALUE colour{static_cast<float>((light->colour >> 16) & 0xFF) / 255.0f,
                                   static_cast<float>((light->colour >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>(light->colour & 0xFF) / 255.0f, 1.0f};
        d3dLight.Diffuse = colour;
        d3dLight.Specular = colour;
        // Kind 0 is a point light; any other kind is directional, using x, y and z as the
        // direction.
        if (light->kind == 0) {
            d3dLight.Type = D3DLIGHT_POINT;
            d3dLight.Position = D3DVECTOR{light->x, light->y, light->z};
            d3dLight.Range = light->range;
            // Direct3D 8 divides intensity by A0 + A1·d + A2·d², so with range 10 a point at
            // distance 10 gets 1/(1+1+1), a third of full intensity, and one at distance 5 gets
            // 1/1.75.
            d3dLight.Attenuation0 = 1.0f;
            d3dLight.Attenuation1 = 1.0f / light->range;
            d3dLight.Attenuation2 = 1.0f / (light->range * light->range);
        } else {
            d3dLight.Type = D3DLIGHT_DIRECTIONAL;
            d3dLight.Direction = D3DVECTOR{light->x, light->y, light->z};
        }
        m_device->SetLight(index, &d3dLight);
    }
    // A null light only disables the index; its earlier settings stay in the device.
    m_device->LightEnable(index, light != nullptr ? TRUE : FALSE);
}

const char* DriverD3D8Win32::getErrorText()
{
    // Null until a failure sets a text; tryDriver rejects any driver whose text is not null.
    return m_errorText;
}

// ---- Loss and reset.

void DriverD3D8Win32::releaseKeptSurfaces()
{
    release(m_backBufferColour);
    release(m_backBufferDepth);
}

// Default-pool objects and surfaces taken from the device have to be let go before Reset can
// succeed, hence the save and unregister before anything else.
bool DriverD3D8Win32::resetDevice(bool newParameters)
{
    // 1. Every registered object is saved, also those registered since an
    // earlier attempt failed; objects saved already are not saved twice.
    saveResources();
    // 2. Nothing of the old device may be held across the reset.
    unregisterAll();
    releaseKeptSurfaces();

    // 3. and 4.
    if (newParameters) {
        // With new parameters Reset is called once up front and its result ignored; the pending
        // flag is set so that, should everything below fail, the next beginScene tries again.
        m_device->Reset(&m_presentParameters);
        m_resetPending = 1;
    }
    HRESULT state = D3D_OK;
    for (uint32_t attempt = 0; attempt < kResetAttempts; ++attempt) {
        // A device still lost waits 100 ms and is tested again; one that can be reset is reset
        // with the current parameters, and the loop ends on the first success.
        state = m_device->TestCooperativeLevel();
        if (state == D3DERR_DEVICENOTRESET)
            state = m_device->Reset(&m_presentParameters);
        if (SUCCEEDED(state))
            break;
        platform::Sleep(kResetWaitMs);
    }

    // 5. A device that will not come back is replaced.
    if (FAILED(state)) {
        // A replacement device uses the same present parameters; if it cannot be made, false is
        // returned with the resources still saved and the pending flag as it was, so a later
        // beginScene repeats the whole reset.
        IDirect3DDevice8* fresh = nullptr;
        if (!createDevice(fresh))
            return false;
        m_device->Release();
        m_device = fresh;
    }

    // 6.
    if (!newParameters)
        setViewport(getViewport());
    // States come back before caps are read again, so applyDefaultStates inside restoreStates
    // counts lights from the caps read before the reset; resources are registered last, on the
    // device that now exists.
    restoreStates();
    readDeviceCaps();
    restoreResources();
    // The flag is cleared only here, after a complete reset.
    m_resetPending = 0;
    return true;
}

} // namespace velmara::video
