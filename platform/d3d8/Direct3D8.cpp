/*
 * Lists display modes and creates devices for the IDirect3D8 object. Mode indices run through the
 * formats of kDisplayFormats in order. With 10 X8R8G8B8 modes, index 12 is R5G6B5 mode 2.
 * CreateDevice has the core vet the request, converts the parameters with presentSetupOf, writes
 * the back buffer values back into them and wraps the core device in a Device8.
 */
#include "platform/d3d8/Direct3D8.h"

#include "platform/d3d8/Device8.h"
#include "platform/d3dgl/Adapter.h"
#include "platform/d3dgl/FacadeDevice.h"

namespace platform::d3d8 {

namespace {

// Direct3D 8 lists the modes of every display format in one run, in this
// order of formats.
const D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};

} // namespace

UINT Direct3D8::GetAdapterModeCount(UINT adapter)
{
    // Any adapter other than the default reports no modes.
    if (adapter != D3DADAPTER_DEFAULT)
        return 0;
    UINT count = 0;
    for (D3DFORMAT format : kDisplayFormats)
        count += d3dgl::displayModeCount(format);
    return count;
}

HRESULT Direct3D8::EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode)
{
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr)
        return D3DERR_INVALIDCALL;
    for (D3DFORMAT format : kDisplayFormats) {
        const UINT count = d3dgl::displayModeCount(format);
        if (index < count)
            return d3dgl::displayMode(format, index, mode);
        // The index is moved past this format's modes before the next format is tried.
        index -= count;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The check gets only whether parameters were given, not the parameters themselves.
    const HRESULT refused = d3dgl::checkDeviceRequest(adapter, type, behaviourFlags, parameters != nullptr);
    if (FAILED(refused))
        return refused;
    d3dgl::PresentSetup setup;
    if (!presentSetupOf(*parameters, focusWindow, setup))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Device> core;
    HRESULT result = d3dgl::Device::create(setup, core);
    if (FAILED(result))
        return result;
    d3dgl::reportBackBuffer(*core, *parameters);
    *device = new Device8(*this, std::move(core));
    return D3D_OK;
}

} // namespace platform::d3d8
