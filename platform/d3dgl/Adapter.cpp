/*
 * Answers the adapter queries from SDL's view of display 0 and the format tables. A display mode
 * gets its Direct3D format from its bits per pixel alone: 24- and 32-bit modes both count as
 * X8R8G8B8, and 16-bit modes as R5G6B5. Counting and enumeration walk SDL's mode list in the same
 * order with the same filter, so an index from 0 to count minus one names the same mode in both.
 * The check functions accept only the HAL device type and refuse any format isFormatRejected
 * names.
 */
#include "platform/d3dgl/Adapter.h"

#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/Formats.h"
#include "platform/window/SdlVideo.h"

#include <SDL.h>

namespace platform::d3dgl {

namespace {

D3DFORMAT formatOfBits(Uint32 pixelFormat)
{
    // Any other depth, 8 bits for instance, gives UNKNOWN. No display format matches that, so such
    // modes are never counted or listed.
    switch (SDL_BITSPERPIXEL(pixelFormat)) {
    case 24:
    case 32:
        return D3DFMT_X8R8G8B8;
    case 16:
        return D3DFMT_R5G6B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

void fill(const SDL_DisplayMode& from, D3DFORMAT format, D3DDISPLAYMODE* mode)
{
    mode->Width = static_cast<UINT>(from.w);
    mode->Height = static_cast<UINT>(from.h);
    // SDL reports 0 or less when it does not know the rate; 60 Hz is given then.
    mode->RefreshRate = from.refresh_rate > 0 ? static_cast<UINT>(from.refresh_rate) : 60u;
    mode->Format = format;
}

bool usable(D3DFORMAT format)
{
    return !isFormatRejected(format);
}

} // namespace

HRESULT currentDisplayMode(D3DDISPLAYMODE* mode)
{
    if (mode == nullptr)
        return D3DERR_INVALIDCALL;
    // A failure can be forced through faults(). SDL video is started here on first use.
    if (faults().displayModeFails || !ensureSdlVideo())
        return D3DERR_NOTAVAILABLE;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return D3DERR_NOTAVAILABLE;
    D3DFORMAT format = formatOfBits(desktop.format);
    // A desktop at a depth with no mapping is still reported, as X8R8G8B8, rather than failing.
    fill(desktop, format != D3DFMT_UNKNOWN ? format : D3DFMT_X8R8G8B8, mode);
    return D3D_OK;
}

UINT displayModeCount(D3DFORMAT format)
{
    // Anything that is not an accepted display format, or an SDL video that will not start, yields
    // 0 modes rather than an error.
    if (!isDisplayFormat(format) || !usable(format) || !ensureSdlVideo())
        return 0;
    int count = SDL_GetNumDisplayModes(0);
    UINT matching = 0;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        // A mode SDL fails to return is skipped and not counted. displayMode skips it the same
        // way, so the indices agree.
        if (SDL_GetDisplayMode(0, i, &m) == 0 && formatOfBits(m.format) == format)
            ++matching;
    }
    return matching;
}

HRESULT displayMode(D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode)
{
    if (mode == nullptr || !isDisplayFormat(format) || !usable(format) || !ensureSdlVideo())
        return D3DERR_INVALIDCALL;
    int count = SDL_GetNumDisplayModes(0);
    UINT matching = 0;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0 || formatOfBits(m.format) != format)
            continue;
        // Example: with SDL modes at 32, 16 and 32 bits and format X8R8G8B8, index 1 is SDL's mode
        // 2; index 2 runs off the list and fails.
        if (matching == index) {
            fill(m, format, mode);
            return D3D_OK;
        }
        ++matching;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT checkDeviceType(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat)
{
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    if (!isDisplayFormat(adapterFormat) || !usable(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (!isBackBufferFormat(backBufferFormat) || !usable(backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT checkDeviceFormat(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                          D3DRESOURCETYPE resourceType, D3DFORMAT format)
{
    // The adapter format only has to be a display format here, while the queried format is checked
    // for rejection.
    if (deviceType != D3DDEVTYPE_HAL || !isDisplayFormat(adapterFormat) || !usable(format))
        return D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
        // Depth buffers are renderbuffers; textures of depth are not made.
        if ((usage & D3DUSAGE_RENDERTARGET) != 0 || resourceType != D3DRTYPE_SURFACE)
            return D3DERR_NOTAVAILABLE;
        return isDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Every other format must be in the colour table. A format missing from it is refused whatever
    // the usage.
    const FormatInfo* info = colourFormat(format);
    if (info == nullptr)
        return D3DERR_NOTAVAILABLE;
    // Render-target usage needs the table's renderable flag. Without that usage, any listed colour
    // format passes.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && !info->renderable)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT checkDepthStencilMatch(D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                               D3DFORMAT depthStencilFormat)
{
    if (deviceType != D3DDEVTYPE_HAL || !isDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    const FormatInfo* target = colourFormat(renderTargetFormat);
    // The render target must be a renderable colour format, and the depth format only has to be a
    // depth format. Sizes and bit depths of the two are not compared.
    if (target == nullptr || !target->renderable || !usable(renderTargetFormat))
        return D3DERR_NOTAVAILABLE;
    if (!isDepthFormat(depthStencilFormat) || !usable(depthStencilFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

} // namespace platform::d3dgl
