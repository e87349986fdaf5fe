// What the Direct3D 9 and Direct3D 9Ex drivers share.
#include "engine/video/DriverD3D9Base.h"

#include "engine/core/Matrix.h"
#include "engine/video/D3D9Translation.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "platform/system/Clock.h"

#include <cstring>
#include <new>

namespace velmara::video {

namespace {

// Each error text is a string literal with static storage, so the pointer that getErrorText hands
// out stays valid for as long as the program runs, even after a later failure replaces it.
const char* const kCantGetDisplayMode = "Sorry, Can't get current display mode.";
const char* const kCantEnumerateDisplayMode = "Sorry, Can't enumerate display mode.";
const char* const kCantCreateDevice = "Sorry, Can't create Direct3D device.";

// The display formats whose full-screen modes are counted, in this order.
const platform::D3DFORMAT kDisplayFormats[] = {
    platform::D3DFMT_A1R5G5B5, platform::D3DFMT_A2R10G10B10, platform::D3DFMT_A8R8G8B8,
    platform::D3DFMT_R5G6B5,   platform::D3DFMT_X1R5G5B5,    platform::D3DFMT_X8R8G8B8,
};

// Back-buffer formats for a 32-bit request, tried in this order by fillPresentParameters; the
// first one the adapter accepts wins. The lower-depth entries follow, so a 32-bit request can end
// on a 16-bit format rather than on none.
const platform::D3DFORMAT kBackBuffers32[] = {platform::D3DFMT_A8R8G8B8, platform::D3DFMT_X8R8G8B8,
                                              platform::D3DFMT_R5G6B5, platform::D3DFMT_A1R5G5B5,
                                              platform::D3DFMT_X1R5G5B5};
// A 24-bit request starts at X8R8G8B8, since no packed 24-bit format is listed, then falls back to
// the 16-bit formats.
const platform::D3DFORMAT kBackBuffers24[] = {platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5,
                                              platform::D3DFMT_A1R5G5B5, platform::D3DFMT_X1R5G5B5};
// A 16-bit request is only ever offered 16-bit formats.
const platform::D3DFORMAT kBackBuffers16[] = {platform::D3DFMT_R5G6B5, platform::D3DFMT_A1R5G5B5,
                                              platform::D3DFMT_X1R5G5B5};

// Depth-only candidates for a 32-bit request, deepest first; some of them carry stencil bits
// although none were asked for, which is allowed here.
const platform::D3DFORMAT kDepth32[] = {platform::D3DFMT_D32, platform::D3DFMT_D24X8, platform::D3DFMT_D24X4S4,
                                        platform::D3DFMT_D24S8, platform::D3DFMT_D16, platform::D3DFMT_D15S1};
const platform::D3DFORMAT kDepth24[] = {platform::D3DFMT_D24X8, platform::D3DFMT_D24X4S4, platform::D3DFMT_D24S8,
                                        platform::D3DFMT_D16, platform::D3DFMT_D15S1};
// Sixteen bits of depth gives just two candidates, the second with a single stencil bit.
const platform::D3DFORMAT kDepth16[] = {platform::D3DFMT_D16, platform::D3DFMT_D15S1};
// Shared by 32-bit and 24-bit stencil requests, because depthCandidates sends both here; every
// entry has stencil bits.
const platform::D3DFORMAT kDepthStencil24[] = {platform::D3DFMT_D24S8, platform::D3DFMT_D24X4S4,
                                               platform::D3DFMT_D15S1};
// A 16-bit stencil request has exactly one choice.
const platform::D3DFORMAT kDepthStencil16[] = {platform::D3DFMT_D15S1};

// A view of one static format list; a null pointer with a count of 0 means no candidate, and the
// loops that walk it then do nothing.
struct Candidates {
    const platform::D3DFORMAT* formats;
    uint32_t count;
};

// Takes the array by reference so that N is deduced and the count always matches the list;
// candidates(kDepth16) gives a count of 2.
template <size_t N>
Candidates candidates(const platform::D3DFORMAT (&formats)[N])
{
    return {formats, static_cast<uint32_t>(N)};
}

// Any other bit count, for example 15, yields an empty list, which leaves the back-buffer format
// at D3DFMT_UNKNOWN.
Candidates backBufferCandidates(uint32_t colourBits)
{
    switch (colourBits) {
    case 32:
        return candidates(kBackBuffers32);
    case 24:
        return candidates(kBackBuffers24);
    case 16:
        return candidates(kBackBuffers16);
    default:
        return {nullptr, 0};
    }
}

// With stencil asked for, 32 and 24 bits both map to kDepthStencil24: depthBits 32 with stencil
// gives three formats starting at D24S8. Bit counts outside 32, 24 and 16 give an empty list.
Candidates depthCandidates(uint32_t depthBits, bool stencil)
{
    if (stencil) {
        if (depthBits == 32 || depthBits == 24)
            return candidates(kDepthStencil24);
        if (depthBits == 16)
            return candidates(kDepthStencil16);
        return {nullptr, 0};
    }
    switch (depthBits) {
    case 32:
        return candidates(kDepth32);
    case 24:
        return candidates(kDepth24);
    case 16:
        return candidates(kDepth16);
    default:
        return {nullptr, 0};
    }
}

// Float-valued render states are passed as DWORDs holding the float's bit pattern; memcpy copies
// the bits without breaking aliasing rules, so 1.0f becomes 0x3F800000.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The sixteen floats are copied byte for byte, with no transpose, so the engine matrix must
// already use the same element order as D3DMATRIX; the static_assert only guards the size.
platform::D3DMATRIX toD3DMatrix(const Matrix4& matrix)
{
    platform::D3DMATRIX out;
    static_assert(sizeof out == sizeof matrix.m);
    std::memcpy(&out, matrix.m, sizeof out);
    return out;
}

} // namespace

// No Direct3D object is made here; initialize returns false until m_d3d is set. The caps are
// written into the shared global g_deviceCaps, not into a record of this driver's own.
DriverD3D9Base::DriverD3D9Base()
    : m_deviceCaps(&g_deviceCaps)
{
}

// Objects made from the device go first, then the saved surface references, then the device, then
// the Direct3D object that made the device.
DriverD3D9Base::~DriverD3D9Base()
{
    releaseAllResources();
    releaseSavedSurfaces();
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    if (m_d3d)
        m_d3d->Release();
    m_d3d = nullptr;
}

// Builds windowed, single back buffer, no multisampling and an automatic depth buffer sized to the
// window's client area, then picks formats, makes the device and reads its caps; any failing step
// returns false. A missing window returns false without setting an error text.
bool DriverD3D9Base::initialize(DriverConfig& config)
{
    // No interface means the construction failed; nothing is created on it.
    if (!m_d3d || !config.window)
        return false;
    // Zeroing clears every field not set below, including anything a previous call left behind.
    std::memset(&m_presentParameters, 0, sizeof m_presentParameters);
    m_presentParameters.BackBufferWidth = config.window->clientSize.width;
    m_presentParameters.BackBufferHeight = config.window->clientSize.height;
    m_presentParameters.BackBufferCount = 1;
    m_presentParameters.MultiSampleType = platform::D3DMULTISAMPLE_NONE;
    m_presentParameters.MultiSampleQuality = 0;
    m_presentParameters.hDeviceWindow = config.window->window;
    m_presentParameters.Windowed = 1;
    m_presentParameters.EnableAutoDepthStencil = 1;
    m_presentParameters.Flags = 0;
    // Formats are chosen before the device is made, so createDevice sees complete parameters.
    if (!fillPresentParameters(config, &m_presentParameters))
        return false;
    if (!createDevice())
        return false;
    readDeviceCaps();
    return true;
}

// Only a failing read of the adapter's display mode fails this call. When no back-buffer or depth
// format passes the checks, the field stays D3DFMT_UNKNOWN and the call still returns true, so the
// caller goes on to device creation with it.
bool DriverD3D9Base::fillPresentParameters(DriverConfig& config, platform::D3DPRESENT_PARAMETERS* parameters)
{
    platform::D3DDISPLAYMODE mode{};
    if (failed(readAdapterMode(mode))) {
        m_errorText = kCantGetDisplayMode;
        return false;
    }
    // A windowed back buffer must work with the desktop's current format, so every check below is
    // made against it.
    const platform::D3DFORMAT adapterFormat = mode.Format;

    parameters->BackBufferFormat = platform::D3DFMT_UNKNOWN;
    const Candidates backBuffers = backBufferCandidates(config.colourBits);
    for (uint32_t i = 0; i < backBuffers.count; ++i) {
        // The final argument asks about windowed use, matching the Windowed flag set in
        // initialize.
        if (!failed(m_d3d->CheckDeviceType(m_adapter, m_deviceType, adapterFormat, backBuffers.formats[i], 1))) {
            parameters->BackBufferFormat = backBuffers.formats[i];
            break;
        }
    }

    // A depth format must pass two checks: it can be made as a depth-stencil surface on this
    // adapter, and it can be paired with the back-buffer format just chosen.
    parameters->AutoDepthStencilFormat = platform::D3DFMT_UNKNOWN;
    const Candidates depths = depthCandidates(config.depthBits, config.stencil != 0);
    for (uint32_t i = 0; i < depths.count; ++i) {
        const platform::D3DFORMAT depth = depths.formats[i];
        if (!failed(m_d3d->CheckDeviceFormat(m_adapter, m_deviceType, adapterFormat, platform::D3DUSAGE_DEPTHSTENCIL,
                                             platform::D3DRTYPE_SURFACE, depth)) &&
            !failed(m_d3d->CheckDepthStencilMatch(m_adapter, m_deviceType, adapterFormat,
                                                  parameters->BackBufferFormat, depth))) {
            parameters->AutoDepthStencilFormat = depth;
            break;
        }
    }

    // A windowed device takes a refresh rate of zero; the swap effect and interval are fixed
    // whatever the configuration says.
    parameters->SwapEffect = platform::D3DSWAPEFFECT_COPY;
    parameters->FullScreen_RefreshRateInHz = 0;
    parameters->PresentationInterval = 0;
    return true;
}

// Each behaviour counts only when the call succeeds and also leaves a device; m_device is cleared
// after every failed try so no half-made pointer survives into the next one. The error text is set
// only after all three have failed.
bool DriverD3D9Base::createDevice()
{
    // Hardware vertex processing on a pure device, then mixed, then software.
    static const platform::DWORD kBehaviours[] = {0x50, 0x80, 0x20};
    for (const platform::DWORD behaviour : kBehaviours) {
        if (!failed(createDeviceWithBehaviour(behaviour)) && m_device)
            return true;
        m_device = nullptr;
    }
    m_errorText = kCantCreateDevice;
    return false;
}

// Fills the shared caps record and the format substitution table; without a device it returns at
// once and leaves both as they were.
void DriverD3D9Base::readDeviceCaps()
{
    if (!m_device)
        return;
    m_device->GetDeviceCaps(&m_caps);  // on failure the record keeps what it had
    m_deviceCaps->maxActiveLights = m_caps.MaxActiveLights;
    m_deviceCaps->maxPointSize = m_caps.MaxPointSize;
    m_deviceCaps->powerOfTwoOnly =
        (m_caps.TextureCaps & (platform::D3DPTEXTURECAPS_POW2 | platform::D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) ? 1 : 0;
    m_deviceCaps->squareOnly = (m_caps.TextureCaps & platform::D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
    // Written to a global, so every user of that flag sees the caps of the device read last.
    g_dynamicTexturesSupported = (m_caps.Caps2 & platform::D3DCAPS2_DYNAMICTEXTURES) != 0;

    // The formats are tested against the adapter's own format, which need
    // not be one of the engine's; without a display mode the back buffer's
    // format stands in for it.
    platform::D3DDISPLAYMODE mode{};
    platform::D3DFORMAT adapterFormat = m_presentParameters.BackBufferFormat;
    if (failed(readAdapterMode(mode)))
        m_errorText = kCantGetDisplayMode;
    else
        adapterFormat = mode.Format;
    // For each engine format index, the table holds the format itself when the adapter can make
    // textures of it, otherwise A8R8G8B8. A format that translates to D3DFMT_UNKNOWN is
    // substituted without asking the device, and the fallback itself is written without a check of
    // its own.
    for (uint32_t i = 0; i < kFormatCount; ++i) {
        const platform::D3DFORMAT format = d3d9::toD3DFormat(static_cast<Format>(i));
        const bool available =
            format != platform::D3DFMT_UNKNOWN &&
            !failed(m_d3d->CheckDeviceFormat(m_adapter, m_deviceType, adapterFormat, 0, platform::D3DRTYPE_TEXTURE,
                                             format));
        m_deviceCaps->formatSubstitutes[i] = available ? static_cast<Format>(i) : Format::A8R8G8B8;
    }
}

// Only the pointer is tested, so a device marked lost still counts as ready.
bool DriverD3D9Base::isReady()
{
    return m_device != nullptr;
}

// size[0] is the width and size[1] the height. The values are kept even without a device, but
// initialize overwrites them from the window's client size; with a device the change takes a full
// reset with new parameters.
void DriverD3D9Base::setBackBufferSize(const int32_t* size)
{
    if (!size)
        return;
    m_presentParameters.BackBufferWidth = static_cast<platform::UINT>(size[0]);
    m_presentParameters.BackBufferHeight = static_cast<platform::UINT>(size[1]);
    if (isReady())
        resetDevice(true);
}

const char* DriverD3D9Base::getErrorText()
{
    return m_errorText;
}

// The engine's three clear flags map one to one onto Direct3D's; with none of them set no call is
// made. A null colour clears to 0, and the whole target is cleared since no rectangles are passed.
void DriverD3D9Base::clear(uint32_t flags, const uint32_t* colour, float depth, uint32_t stencil)
{
    platform::DWORD d3dFlags = 0;
    if (flags & kClearColour)
        d3dFlags |= platform::D3DCLEAR_TARGET;
    if (flags & kClearDepth)
        d3dFlags |= platform::D3DCLEAR_ZBUFFER;
    if (flags & kClearStencil)
        d3dFlags |= platform::D3DCLEAR_STENCIL;
    if (d3dFlags == 0 || !m_device)
        return;
    m_device->Clear(0, nullptr, d3dFlags, colour ? *colour : 0, depth, stencil);
}

// The rectangle is left, top, right, bottom: {10, 20, 110, 220} gives a 100 by 200 viewport at
// (10, 20). The depth range is always 0 to 1.
void DriverD3D9Base::setViewport(const int32_t* rect)
{
    if (!rect || !m_device)
        return;
    platform::D3DVIEWPORT9 viewport;
    viewport.X = static_cast<platform::DWORD>(rect[0]);
    viewport.Y = static_cast<platform::DWORD>(rect[1]);
    viewport.Width = static_cast<platform::DWORD>(rect[2] - rect[0]);
    viewport.Height = static_cast<platform::DWORD>(rect[3] - rect[1]);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    m_device->SetViewport(&viewport);
}

// A pending device loss is handled here, before BeginScene; if the reset fails the frame is
// refused and the next call tries again.
bool DriverD3D9Base::beginScene()
{
    if (!m_device)
        return false;
    if (m_deviceLost && !resetDevice(false))
        return false;
    return !failed(m_device->BeginScene());
}

// A transform type with no Direct3D counterpart is dropped without notice, as are a null matrix
// and a missing device.
void DriverD3D9Base::setTransform(TransformType type, const Matrix4* matrix)
{
    platform::D3DTRANSFORMSTATETYPE d3dType;
    if (!matrix || !m_device || !d3d9::toD3DTransform(type, d3dType))
        return;
    const platform::D3DMATRIX d3dMatrix = toD3DMatrix(*matrix);
    m_device->SetTransform(d3dType, &d3dMatrix);
}

// Sends again the matrix that getTransform keeps for this type; the range check keeps an
// out-of-range type away from that lookup.
void DriverD3D9Base::resetTransform(TransformType type)
{
    if (static_cast<uint32_t>(type) >= kTransformTypeCount)
        return;
    setTransform(type, getTransform(type));
}

// The translation is given the device's maximum point size along with the value; a state it cannot
// translate is not sent.
void DriverD3D9Base::setRenderState(RenderState state, uint32_t value)
{
    platform::D3DRENDERSTATETYPE d3dState;
    uint32_t d3dValue;
    if (m_device && d3d9::toD3DRenderState(state, value, m_deviceCaps->maxPointSize, d3dState, d3dValue))
        m_device->SetRenderState(d3dState, d3dValue);
}

// The stage number is passed on as given; only the state and its value go through translation.
void DriverD3D9Base::setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    platform::D3DTEXTURESTAGESTATETYPE d3dState;
    uint32_t d3dValue;
    if (m_device && d3d9::toD3DTextureStageState(state, value, d3dState, d3dValue))
        m_device->SetTextureStageState(stage, d3dState, d3dValue);
}

// As with texture stages, only translated states reach the device.
void DriverD3D9Base::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    platform::D3DSAMPLERSTATETYPE d3dState;
    uint32_t d3dValue;
    if (m_device && d3d9::toD3DSamplerState(state, value, d3dState, d3dValue))
        m_device->SetSamplerState(sampler, d3dState, d3dValue);
}

// Writes one complete, known state to eight texture stages, eight samplers and the render states
// below, whatever the device held before.
void DriverD3D9Base::setDefaultStates()
{
    if (!m_device)
        return;
    using namespace platform;
    constexpr DWORD kTextureArg = 2;   // D3DTA_TEXTURE
    constexpr DWORD kCurrentArg = 1;   // D3DTA_CURRENT
    constexpr DWORD kDisable = 1;      // D3DTOP_DISABLE
    constexpr DWORD kWrap = 1;         // D3DTADDRESS_WRAP
    constexpr DWORD kPoint = 1;        // D3DTEXF_POINT
    // Colour and alpha operations are disabled on every stage, so no texture affects drawing until
    // the engine sets an operation; stage n reads texture coordinate set n.
    for (DWORD stage = 0; stage < 8; ++stage) {
        m_device->SetTextureStageState(stage, D3DTSS_COLOROP, kDisable);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, kTextureArg);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, kCurrentArg);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, kDisable);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, kTextureArg);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, kCurrentArg);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, 0);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, 0);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, 0);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, 0);
        m_device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVLSCALE, 0);
        m_device->SetTextureStageState(stage, D3DTSS_BUMPENVLOFFSET, 0);
        m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG0, kCurrentArg);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, kCurrentArg);
        m_device->SetTextureStageState(stage, D3DTSS_RESULTARG, kCurrentArg);
        m_device->SetTextureStageState(stage, D3DTSS_CONSTANT, 0xFFFFFFFFu);
    }
    // Every sampler wraps on all three axes and uses point filtering; a mip filter of 0 means no
    // mipmapping.
    for (DWORD sampler = 0; sampler < 8; ++sampler) {
        m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, kWrap);
        m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, kWrap);
        m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSW, kWrap);
        m_device->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, kPoint);
        m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, kPoint);
        m_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_MIPMAPLODBIAS, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_MAXMIPLEVEL, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, 1);
        m_device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_ELEMENTINDEX, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_DMAPOFFSET, 0);
    }

    // The device's maximum point size is capped at 64 before it becomes D3DRS_POINTSIZE_MAX: a
    // device reporting 256 gets 64, one reporting 8 keeps 8.
    float maxPointSize = m_caps.MaxPointSize;
    if (maxPointSize > 64.0f)
        maxPointSize = 64.0f;
    // Pairs of state and raw value, sent in listed order; float-valued states go through
    // floatBits, and depth testing follows whether an automatic depth buffer was requested.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } renderStates[] = {
        {D3DRS_ZENABLE, m_presentParameters.EnableAutoDepthStencil ? 1u : 0u},
        {D3DRS_FILLMODE, 3},
        {D3DRS_SHADEMODE, 2},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_ALPHATESTENABLE, 0},
        {D3DRS_LASTPIXEL, 0},
        {D3DRS_SRCBLEND, 2},
        {D3DRS_DESTBLEND, 1},
        {D3DRS_CULLMODE, 3},
        {D3DRS_ZFUNC, 4},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, 8},
        {D3DRS_DITHERENABLE, 0},
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_FOGENABLE, 0},
        {D3DRS_SPECULARENABLE, 0},
        {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGTABLEMODE, 0},
        {D3DRS_FOGSTART, floatBits(0.0f)},
        {D3DRS_FOGEND, floatBits(1.0f)},
        {D3DRS_FOGDENSITY, floatBits(1.0f)},
        {D3DRS_RANGEFOGENABLE, 0},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_STENCILFAIL, 1},
        {D3DRS_STENCILZFAIL, 1},
        {D3DRS_STENCILPASS, 1},
        {D3DRS_STENCILFUNC, 8},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_WRAP0, 0},
        {D3DRS_WRAP1, 0},
        {D3DRS_WRAP2, 0},
        {D3DRS_WRAP3, 0},
        {D3DRS_WRAP4, 0},
        {D3DRS_WRAP5, 0},
        {D3DRS_WRAP6, 0},
        {D3DRS_WRAP7, 0},
        {D3DRS_CLIPPING, 1},
        {D3DRS_LIGHTING, 1},
        {D3DRS_AMBIENT, 0},
        {D3DRS_FOGVERTEXMODE, 0},
        {D3DRS_COLORVERTEX, 1},
        {D3DRS_LOCALVIEWER, 1},
        {D3DRS_NORMALIZENORMALS, 0},
        {D3DRS_DIFFUSEMATERIALSOURCE, 0},
        {D3DRS_SPECULARMATERIALSOURCE, 0},
        {D3DRS_AMBIENTMATERIALSOURCE, 0},
        {D3DRS_EMISSIVEMATERIALSOURCE, 0},
        {D3DRS_VERTEXBLEND, 0},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_POINTSIZE, floatBits(1.0f)},
        {D3DRS_POINTSIZE_MIN, floatBits(1.0f)},
        {D3DRS_POINTSPRITEENABLE, 0},
        {D3DRS_POINTSCALEENABLE, 0},
        {D3DRS_POINTSCALE_A, floatBits(1.0f)},
        {D3DRS_POINTSCALE_B, floatBits(0.0f)},
        {D3DRS_POINTSCALE_C, floatBits(0.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, 1},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_PATCHEDGESTYLE, 0},
        {D3DRS_DEBUGMONITORTOKEN, 0},
        {D3DRS_POINTSIZE_MAX, floatBits(maxPointSize)},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_TWEENFACTOR, floatBits(0.0f)},
        {D3DRS_BLENDOP, 1},
        {D3DRS_POSITIONDEGREE, 3},
        {D3DRS_NORMALDEGREE, 1},
        {D3DRS_SCISSORTESTENABLE, 0},
        {D3DRS_SLOPESCALEDEPTHBIAS, 0},
        {D3DRS_ANTIALIASEDLINEENABLE, 0},
        {D3DRS_MINTESSELLATIONLEVEL, floatBits(1.0f)},
        {D3DRS_MAXTESSELLATIONLEVEL, floatBits(1.0f)},
        {D3DRS_ADAPTIVETESS_X, 0},
        {D3DRS_ADAPTIVETESS_Y, 0},
        {D3DRS_ADAPTIVETESS_Z, 0},
        {D3DRS_ADAPTIVETESS_W, 0},
        {D3DRS_ENABLEADAPTIVETESSELLATION, 0},
        {D3DRS_TWOSIDEDSTENCILMODE, 0},
        {D3DRS_CCW_STENCILFAIL, 1},
        {D3DRS_CCW_STENCILZFAIL, 1},
        {D3DRS_CCW_STENCILPASS, 1},
        {D3DRS_CCW_STENCILFUNC, 8},
        {D3DRS_COLORWRITEENABLE1, 0xF},
        {D3DRS_COLORWRITEENABLE2, 0xF},
        {D3DRS_COLORWRITEENABLE3, 0xF},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
        {D3DRS_SRGBWRITEENABLE, 0},
        {D3DRS_DEPTHBIAS, 0},
        {D3DRS_WRAP8, 0},
        {D3DRS_WRAP9, 0},
        {D3DRS_WRAP10, 0},
        {D3DRS_WRAP11, 0},
        {D3DRS_WRAP12, 0},
        {D3DRS_WRAP13, 0},
        {D3DRS_WRAP14, 0},
        {D3DRS_WRAP15, 0},
        {D3DRS_SEPARATEALPHABLENDENABLE, 0},
        {D3DRS_SRCBLENDALPHA, 2},
        {D3DRS_DESTBLENDALPHA, 1},
        {D3DRS_BLENDOPALPHA, 1},
    };
    // Return values are not checked, so a state the device rejects does not stop the ones after
    // it.
    for (const auto& entry : renderStates)
        m_device->SetRenderState(entry.state, entry.value);
}

// Registration. A register operation first looks the object up, so one
// already registered is left as it is; nothing is created without a device.

bool DriverD3D9Base::registerDepthStencilSurface(DepthStencilSurface* surface)
{
    // A null surface is refused; one already registered returns true even when there is no device.
    if (!surface)
        return false;
    if (m_depthStencilSurfaces.find(surface) != DepthStencilTable::kNotFound)
        return true;
    // Without a device or with the table full nothing is created.
    if (!m_device || m_depthStencilSurfaces.isFull())
        return false;
    // The record is given both devices and the present parameters; a failed allocation or a failed
    // add returns false.
    auto* record =
        new (std::nothrow) DepthStencilSurfaceD3D9(surface, m_device, extendedDevice(), m_presentParameters);
    return record && m_depthStencilSurfaces.add(surface, record);
}

bool DriverD3D9Base::registerTexture(Texture* texture)
{
    if (!texture)
        return false;
    // Render targets live in their own table with its own capacity, so a RenderTarget never enters
    // the texture table through this method.
    if (auto* target = dynamic_cast<RenderTarget*>(texture)) {
        if (m_renderTargets.find(target) != RenderTargetTable::kNotFound)
            return true;
        if (!m_device || m_renderTargets.isFull())
            return false;
        auto* record = new (std::nothrow) RenderTargetD3D9(target, m_device);
        return record && m_renderTargets.add(target, record);
    }
    if (m_textures.find(texture) != TextureTable::kNotFound)
        return true;
    if (!m_device || m_textures.isFull())
        return false;
    auto* record = new (std::nothrow) TextureD3D9(texture, m_device);
    return record && m_textures.add(texture, record);
}

bool DriverD3D9Base::registerIndexBuffer(IndexBuffer* buffer)
{
    if (!buffer)
        return false;
    if (m_indexBuffers.find(buffer) != IndexBufferTable::kNotFound)
        return true;
    if (!m_device || m_indexBuffers.isFull())
        return false;
    auto* record = new (std::nothrow) IndexBufferD3D9(buffer, m_device);
    return record && m_indexBuffers.add(buffer, record);
}

bool DriverD3D9Base::registerVertexBuffer(VertexBuffer* buffer)
{
    if (!buffer)
        return false;
    if (m_vertexBuffers.find(buffer) != VertexBufferTable::kNotFound)
        return true;
    if (!m_device || m_vertexBuffers.isFull())
        return false;
    auto* record = new (std::nothrow) VertexBufferD3D9(buffer, m_device);
    return record && m_vertexBuffers.add(buffer, record);
}

void DriverD3D9Base::unregisterDepthStencilSurface(DepthStencilSurface* surface)
{
    const int32_t index = m_depthStencilSurfaces.find(surface);
    if (index != DepthStencilTable::kNotFound)
        m_depthStencilSurfaces.removeAt(static_cast<uint32_t>(index));
}

void DriverD3D9Base::unregisterTexture(Texture* texture)
{
    // A dynamic_cast of a null pointer gives null, so a null texture takes the texture-table path
    // below.
    if (auto* target = dynamic_cast<RenderTarget*>(texture)) {
        const int32_t index = m_renderTargets.find(target);
        if (index != RenderTargetTable::kNotFound)
            m_renderTargets.removeAt(static_cast<uint32_t>(index));
        return;
    }
    // An object that is not found is ignored, here and in the other unregister methods.
    const int32_t index = m_textures.find(texture);
    if (index != TextureTable::kNotFound)
        m_textures.removeAt(static_cast<uint32_t>(index));
}

void DriverD3D9Base::unregisterIndexBuffer(IndexBuffer* buffer)
{
    const int32_t index = m_indexBuffers.find(buffer);
    if (index != IndexBufferTable::kNotFound)
        m_indexBuffers.removeAt(static_cast<uint32_t>(index));
}

void DriverD3D9Base::unregisterVertexBuffer(VertexBuffer* buffer)
{
    const int32_t index = m_vertexBuffers.find(buffer);
    if (index != VertexBufferTable::kNotFound)
        m_vertexBuffers.removeAt(static_cast<uint32_t>(index));
}

bool DriverD3D9Base::isDepthStencilSurfaceRegistered(DepthStencilSurface* surface)
{
    return m_depthStencilSurfaces.find(surface) != DepthStencilTable::kNotFound;
}

bool DriverD3D9Base::isTextureRegistered(Texture* texture)
{
    // A texture at its own handle of the texture table is the common answer,
    // found without the type check. A render target lives only in its own
    // table, so the texture table need not be searched for one.
    if (m_textures.recordAtHandle(texture) != nullptr)
        return true;
    if (auto* target = dynamic_cast<RenderTarget*>(texture))
        return m_renderTargets.find(target) != RenderTargetTable::kNotFound;
    // The full search covers a texture whose handle does not lead to its record.
    return m_textures.find(texture) != TextureTable::kNotFound;
}

bool DriverD3D9Base::isIndexBufferRegistered(IndexBuffer* buffer)
{
    return m_indexBuffers.find(buffer) != IndexBufferTable::kNotFound;
}

bool DriverD3D9Base::isVertexBufferRegistered(VertexBuffer* buffer)
{
    return m_vertexBuffers.find(buffer) != VertexBufferTable::kNotFound;
}

void DriverD3D9Base::listDepthStencilSurfaces(std::vector<DepthStencilSurface*>& out)
{
    m_depthStencilSurfaces.list(out);
}

// Both tables write into the same vector, plain textures first and render targets after them.
void DriverD3D9Base::listTextures(std::vector<Texture*>& out)
{
    m_textures.list(out);
    m_renderTargets.list(out);
}

void DriverD3D9Base::listIndexBuffers(std::vector<IndexBuffer*>& out)
{
    m_indexBuffers.list(out);
}

void DriverD3D9Base::listVertexBuffers(std::vector<VertexBuffer*>& out)
{
    m_vertexBuffers.list(out);
}

// Empties every table; registering an object again afterwards creates a new record for it.
void DriverD3D9Base::releaseAllResources()
{
    m_vertexBuffers.clear();
    m_indexBuffers.clear();
    m_textures.clear();
    m_renderTargets.clear();
    m_depthStencilSurfaces.clear();
}

// Binding. An object that is not registered (its handle does not lead to
// it) is bound as null, and so is one whose device object could not be
// made: neither may reach the device.

void DriverD3D9Base::setTexture(uint32_t stage, Texture* texture)
{
    // Without a device nothing is bound, not even null.
    if (!m_device)
        return;
    platform::IDirect3DTexture9* bound = nullptr;
    TextureD3D9* known = m_textures.recordAtHandle(texture);
    // Only a RenderTarget that missed the texture table's handle lookup is looked for among render
    // targets, and it is bound without an upload.
    if (known == nullptr && dynamic_cast<RenderTarget*>(texture) != nullptr) {
        if (RenderTargetD3D9* record = m_renderTargets.recordOf(static_cast<RenderTarget*>(texture)))
            bound = record->d3dObject();
    } else if (texture) {
        // The record found by handle is reused instead of a second search; a dirty texture is
        // uploaded before it is bound. A null texture binds null, clearing the stage.
        if (TextureD3D9* record = known != nullptr ? known : m_textures.recordOf(texture)) {
            if (texture->isDirty())
                record->upload();
            bound = record->d3dObject();
        }
    }
    m_device->SetTexture(stage, bound);
}

void DriverD3D9Base::setIndexBuffer(IndexBuffer* buffer)
{
    if (!m_device)
        return;
    platform::IDirect3DIndexBuffer9* bound = nullptr;
    // upload is called on every bind, with no dirty check at this level.
    if (IndexBufferD3D9* record = m_indexBuffers.recordOf(buffer)) {
        record->upload();
        bound = record->d3dObject();
    }
    m_device->SetIndices(bound);
}

void DriverD3D9Base::setVertexBuffer(VertexBuffer* buffer)
{
    if (!m_device)
        return;
    VertexBufferD3D9* record = m_vertexBuffers.recordOf(buffer);
    // A buffer with no record, or whose device buffer could not be made, clears stream 0 and the
    // vertex format so no earlier buffer is drawn in its place.
    if (!record || !record->d3dObject()) {
        m_device->SetStreamSource(0, nullptr, 0, 0);
        m_device->SetFVF(0);
        return;
    }
    record->upload();
    // Only stream 0 is used; the stride and vertex format come from the engine buffer.
    m_device->SetStreamSource(0, record->d3dObject(), 0, buffer->stride());
    m_device->SetFVF(d3d9::toD3DFVF(buffer->format()));
}

void DriverD3D9Base::setRenderTarget(RenderTarget* target, DepthStencilSurface* surface)
{
    if (!m_device)
        return;
    // 1. Colour: level 0 of the target's texture, or the saved back buffer.
    // A target that cannot be drawn into, and a return with nothing saved,
    // leave the current colour surface bound.
    platform::IDirect3DSurface9* colour = nullptr;
    // The device's own colour surface is saved only on the first switch away from it: after
    // setRenderTarget(A, D) then (B, D), the saved surface is still the back buffer, and (null,
    // null) then brings it back and drops the reference.
    if (target) {
        RenderTargetD3D9* record = m_renderTargets.recordOf(target);
        // GetSurfaceLevel adds a reference to colour, which step 4 releases after binding.
        if (record && record->d3dObject() && !failed(record->d3dObject()->GetSurfaceLevel(0, &colour)) && colour) {
            if (!m_savedColourSurface && failed(m_device->GetRenderTarget(0, &m_savedColourSurface)))
                m_savedColourSurface = nullptr;
        } else {
            // Clears whatever a failed call may have left, so nothing is bound or released below.
            colour = nullptr;
        }
    } else {
        // Takes over the saved reference; after it is bound, step 4 releases it, and a null saved
        // surface means nothing changes.
        colour = m_savedColourSurface;
        m_savedColourSurface = nullptr;
    }

    // 2. Depth: the engine surface, or the saved device surface. With
    // nothing saved the device's own surface is still bound and stays.
    platform::IDirect3DSurface9* depth = nullptr;
    bool setDepth = false;
    bool releaseDepth = false;
    if (surface) {
        DepthStencilSurfaceD3D9* record = m_depthStencilSurfaces.recordOf(surface);
        if (record && record->d3dObject()) {
            if (!m_savedDepthSurface && failed(m_device->GetDepthStencilSurface(&m_savedDepthSurface)))
                m_savedDepthSurface = nullptr;
            // The record's surface is not a new reference, so releaseDepth stays false and it is
            // not released.
            depth = record->d3dObject();
            setDepth = true;
        }
    } else if (m_savedDepthSurface) {
        // Restoring moves the saved reference out and marks it to be released once bound.
        depth = m_savedDepthSurface;
        m_savedDepthSurface = nullptr;
        setDepth = true;
        releaseDepth = true;
    }

    // 3.
    if (colour)
        m_device->SetRenderTarget(0, colour);
    // setDepth may be false while colour is set, in which case the current depth surface stays
    // bound.
    if (setDepth)
        m_device->SetDepthStencilSurface(depth);

    // 4. The surfaces taken above were new references.
    if (releaseDepth)
        depth->Release();
    if (colour)
        colour->Release();
}

// Expects a device; resetDevice checks that before calling. Bindings are cleared on all eight
// stages, stream 0 and the indices, while the saved surfaces keep their references until
// releaseSavedSurfaces.
void DriverD3D9Base::unbindDeviceObjects()
{
    for (platform::DWORD stage = 0; stage < 8; ++stage)
        m_device->SetTexture(stage, nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    // Back to the device's own surfaces, so that no engine target or depth
    // surface stays bound.
    if (m_savedColourSurface)
        m_device->SetRenderTarget(0, m_savedColourSurface);
    if (m_savedDepthSurface)
        m_device->SetDepthStencilSurface(m_savedDepthSurface);
}

// Pointers are cleared after release, so a second call does nothing; the destructor and
// resetDevice both call it.
void DriverD3D9Base::releaseSavedSurfaces()
{
    if (m_savedDepthSurface)
        m_savedDepthSurface->Release();
    m_savedDepthSurface = nullptr;
    if (m_savedColourSurface)
        m_savedColourSurface->Release();
    m_savedColourSurface = nullptr;
}

// A primitive type with no translation skips the draw.
void DriverD3D9Base::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    platform::D3DPRIMITIVETYPE d3dType;
    if (m_device && d3d9::toD3DPrimitive(type, d3dType))
        m_device->DrawPrimitive(d3dType, startVertex, primitiveCount);
}

void DriverD3D9Base::drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t startIndex, uint32_t primitiveCount)
{
    platform::D3DPRIMITIVETYPE d3dType;
    // The base vertex index is always 0, so indices count from the start of the bound vertex
    // buffer.
    if (m_device && d3d9::toD3DPrimitive(type, d3dType))
        m_device->DrawIndexedPrimitive(d3dType, 0, minIndex, vertexCount, startIndex, primitiveCount);
}

void DriverD3D9Base::drawPrimitiveUP(VertexFormat format, PrimitiveType type, uint32_t primitiveCount,
                                     const void* vertices, uint32_t stride)
{
    platform::D3DPRIMITIVETYPE d3dType;
    if (!m_device || !vertices || !d3d9::toD3DPrimitive(type, d3dType))
        return;
    // The vertex format is set on every call and replaces the one setVertexBuffer set; later
    // buffer draws need setVertexBuffer again.
    m_device->SetFVF(d3d9::toD3DFVF(format));
    m_device->DrawPrimitiveUP(d3dType, primitiveCount, vertices, stride);
}

// The destination is not checked for null; both callers test it before calling.
void DriverD3D9Base::fillDisplayMode(const platform::D3DDISPLAYMODE& from, DisplayMode* to) const
{
    to->width = from.Width;
    to->height = from.Height;
    to->refreshRate = from.RefreshRate;
    to->format = d3d9::fromD3DFormat(from.Format);
}

void DriverD3D9Base::getCurrentDisplayMode(DisplayMode* mode)
{
    if (!mode || !m_d3d)
        return;
    platform::D3DDISPLAYMODE d3dMode{};
    if (failed(readAdapterMode(d3dMode))) {
        m_errorText = kCantGetDisplayMode;
        return;
    }
    fillDisplayMode(d3dMode, mode);
}

// Adds up the mode counts of each format in kDisplayFormats; this sum is the valid range for
// getDisplayMode.
uint32_t DriverD3D9Base::getDisplayModeCount()
{
    if (!m_d3d)
        return 0;
    uint32_t count = 0;
    for (const platform::D3DFORMAT format : kDisplayFormats)
        count += adapterModeCount(format);
    return count;
}

// The index runs across formats in kDisplayFormats order. With counts 0, 0, 12 and 5 for the first
// four, index 14 passes the first three, leaving 2, and reads the third R5G6B5 mode.
void DriverD3D9Base::getDisplayMode(uint32_t index, DisplayMode* mode)
{
    if (!mode || !m_d3d)
        return;
    for (const platform::D3DFORMAT format : kDisplayFormats) {
        const uint32_t count = adapterModeCount(format);
        if (index < count) {
            platform::D3DDISPLAYMODE d3dMode{};
            if (failed(enumerateAdapterMode(format, index, d3dMode))) {
                m_errorText = kCantEnumerateDisplayMode;
                return;
            }
            fillDisplayMode(d3dMode, mode);
            return;
        }
        // An index past the total falls out of the loop with nothing written and no error text
        // set.
        index -= count;
    }
}

// A null light only turns the slot off, leaving its previous settings with the device.
void DriverD3D9Base::setLight(uint32_t index, const Light* light)
{
    if (!m_device)
        return;
    if (light) {
        platform::D3DLIGHT9 d3dLight;
        std::memset(&d3dLight, 0, sizeof d3dLight);
        // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: colour
        // 0xFF8000 gives r 1.0, g about 0.502 and b 0.
        d3dLight.Diffuse.r = static_cast<float>((light->colour >> 16) & 0xFF) / 255.0f;
        d3dLight.Diffuse.g = static_cast<float>((light->colour >> 8) & 0xFF) / 255.0f;
        d3dLight.Diffuse.b = static_cast<float>(light->colour & 0xFF) / 255.0f;
        d3dLight.Diffuse.a = 1.0f;
        // The specular colour always equals the diffuse colour; ambient stays zero from the
        // memset.
        d3dLight.Specular = d3dLight.Diffuse;
        // Kind 0 is a point light whose attenuation terms are 1, 1/range and 1/range squared: a
        // range of 10 gives 1, 0.1 and 0.01.
        if (light->kind == 0) {
            d3dLight.Type = platform::D3DLIGHT_POINT;
            d3dLight.Position = {light->x, light->y, light->z};
            d3dLight.Range = light->range;
            d3dLight.Attenuation0 = 1.0f;
            d3dLight.Attenuation1 = 1.0f / light->range;
            d3dLight.Attenuation2 = 1.0f / (light->range * light->range);
        } else if (light->kind == 1) {
            d3dLight.Type = platform::D3DLIGHT_DIRECTIONAL;
            d3dLight.Direction = {light->x, light->y, light->z};
        }
        m_device->SetLight(index, &d3dLight);
    }
    // The enable flag follows whether a light was given.
    m_device->LightEnable(index, light ? 1 : 0);
}

void DriverD3D9Base::saveRegisteredResources()
{
    // Saved at every attempt, not only before the first: a failed attempt
    // empties the tables, so what they hold at a later attempt was
    // registered while the device stayed lost and would otherwise be gone
    // for good. The video module takes in only objects not saved already.
    saveResources();
}

// Returns false without a device. Resources are saved, every device object and reference is
// dropped, the device is restored or made again, then states, caps and resources are rebuilt.
bool DriverD3D9Base::resetDevice(bool sizeChanged)
{
    if (!m_device)
        return false;
    // 1.
    saveRegisteredResources();
    // 2. Every device object goes, and with them every binding and the
    // back buffer's saved surfaces: a reset fails while any reference on
    // a default-pool object or the old back buffer lives.
    unbindDeviceObjects();
    releaseAllResources();
    releaseSavedSurfaces();
    // 3.
    if (sizeChanged) {
        // The device is marked lost after a parameter change; only the successful end of this
        // method clears the flag again.
        resetWithParameters();
        m_deviceLost = 1;
    }
    // 4.
    for (uint32_t attempt = 0; attempt < kResetTries; ++attempt) {
        // At most kResetTries attempts, sleeping kResetWaitMs between them but not after the last:
        // three tries mean at most two sleeps.
        if (tryToRestore())
            break;
        if (attempt + 1 < kResetTries)
            platform::Sleep(kResetWaitMs);
    }
    // 5.
    if (!isDeviceUsable()) {
        // The old device is kept until a new one exists; if creation fails it is put back and
        // marked lost, so the next beginScene tries again.
        platform::IDirect3DDevice9* old = m_device;
        m_device = nullptr;
        if (!createDevice()) {
            m_device = old;
            m_deviceLost = 1;
            return false;
        }
        // The old device is released only after its replacement was made.
        old->Release();
    }
    // 6.
    if (!sizeChanged)
        setViewport(getViewport());
    // 7.
    restoreStates();
    // Caps are read before the resources come back, so the shared record and substitution table
    // describe the current device by then.
    readDeviceCaps();
    restoreResources();
    m_deviceLost = 0;
    return true;
}

} // namespace velmara::video
