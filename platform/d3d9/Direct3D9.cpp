/*
 * Serves the adapter calls for Direct3D 9 and 9Ex over the d3dgl adapter helpers, answering only
 * for the default adapter; any other adapter gets zero modes or an invalid call. The Ex mode calls
 * accept only a well-formed filter, check the Size of the output records and report every mode as
 * progressive. CreateDevice and CreateDeviceEx both go through makeDevice, which vets the request,
 * creates a windowed core device and wraps it in a Device9 marked plain or extended.
 */
#include "platform/d3d9/Direct3D9.h"

#include "platform/d3d9/Device9.h"
#include "platform/d3dgl/Adapter.h"
#include "platform/d3dgl/FacadeDevice.h"

namespace platform::d3d9 {

namespace {

// A filter must exist and carry its own size. A filter asking for interlaced modes fails, so it
// counts zero modes and enumerates none.
bool validModeFilter(const D3DDISPLAYMODEFILTER* filter)
{
    return filter != nullptr && filter->Size == sizeof(D3DDISPLAYMODEFILTER) &&
        filter->ScanLineOrdering != D3DSCANLINEORDERING_INTERLACED;
}

// Fills every field except Size, which the callers have already checked, and the scan-line
// ordering is always progressive.
void extend(const D3DDISPLAYMODE& mode, D3DDISPLAYMODEEX* out)
{
    out->Width = mode.Width;
    out->Height = mode.Height;
    out->RefreshRate = mode.RefreshRate;
    out->Format = mode.Format;
    out->ScanLineOrdering = D3DSCANLINEORDERING_PROGRESSIVE;
}

} // namespace

Direct3D9::Direct3D9(bool extended) : extended_(extended)
{
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    // Counts modes of the given format from the shared list, and gives zero for any adapter but
    // the default.
    return adapter == D3DADAPTER_DEFAULT ? d3dgl::displayModeCount(format) : 0;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    return d3dgl::displayMode(format, mode, out);
}

UINT Direct3D9::GetAdapterModeCountEx(UINT adapter, const D3DDISPLAYMODEFILTER* filter)
{
    if (adapter != D3DADAPTER_DEFAULT || !validModeFilter(filter))
        return 0;
    return d3dgl::displayModeCount(filter->Format);
}

HRESULT Direct3D9::EnumAdapterModesEx(UINT adapter, const D3DDISPLAYMODEFILTER* filter, UINT mode,
                                      D3DDISPLAYMODEEX* out)
{
    if (adapter != D3DADAPTER_DEFAULT || !validModeFilter(filter) || out == nullptr ||
        out->Size != sizeof(D3DDISPLAYMODEEX))
        return D3DERR_INVALIDCALL;
    // The plain mode is read first and copied into out only on success, so a failed lookup leaves
    // out as it was.
    D3DDISPLAYMODE plain{};
    HRESULT result = d3dgl::displayMode(filter->Format, mode, &plain);
    if (SUCCEEDED(result))
        extend(plain, out);
    return result;
}

HRESULT Direct3D9::GetAdapterDisplayModeEx(UINT adapter, D3DDISPLAYMODEEX* mode, D3DDISPLAYROTATION* rotation)
{
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr || mode->Size != sizeof(D3DDISPLAYMODEEX))
        return D3DERR_INVALIDCALL;
    D3DDISPLAYMODE plain{};
    HRESULT result = d3dgl::currentDisplayMode(&plain);
    if (FAILED(result))
        return result;
    extend(plain, mode);
    // The rotation is optional, and when it is asked for it is always the identity.
    if (rotation != nullptr)
        *rotation = D3DDISPLAYROTATION_IDENTITY;
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // makeDevice writes its out pointer only on success, so made stays null on failure and the
    // caller gets null either way.
    IDirect3DDevice9Ex* made = nullptr;
    HRESULT result = makeDevice(adapter, deviceType, focusWindow, behaviourFlags, parameters, false, &made);
    *device = made;
    return result;
}

HRESULT Direct3D9::CreateDeviceEx(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                                  D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullscreenMode,
                                  IDirect3DDevice9Ex** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Windowed devices take no full-screen mode.
    if (!extended_ || fullscreenMode != nullptr)
        return D3DERR_INVALIDCALL;
    return makeDevice(adapter, deviceType, focusWindow, behaviourFlags, parameters, true, device);
}

HRESULT Direct3D9::makeDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                              D3DPRESENT_PARAMETERS* parameters, bool extended, IDirect3DDevice9Ex** device)
{
    // The adapter, device type and behaviour flags go to the shared check, which is also told
    // whether parameters were given.
    const HRESULT refused = d3dgl::checkDeviceRequest(adapter, deviceType, behaviourFlags, parameters != nullptr);
    if (FAILED(refused))
        return refused;
    // A full-screen request is answered with D3DERR_NOTAVAILABLE rather than D3DERR_INVALIDCALL,
    // before any setup is built.
    if (!parameters->Windowed)
        return D3DERR_NOTAVAILABLE;
    d3dgl::PresentSetup setup;
    if (!presentSetupOf(*parameters, focusWindow, setup))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Device> core;
    HRESULT result = d3dgl::Device::create(setup, core);
    if (FAILED(result))
        return result;
    // The back buffer the core actually made is written back into parameters before the device is
    // handed out.
    d3dgl::reportBackBuffer(*core, *parameters);
    *device = new Device9(*this, std::move(core), extended);
    return D3D_OK;
}

} // namespace platform::d3d9
