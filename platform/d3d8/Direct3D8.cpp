#include "platform/d3d8/Direct3D8.h"

#include "platform/d3d8/Device8.h"
#include "platform/d3dgl/Adapter.h"
#include "platform/d3dgl/FacadeDevice.h"
#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/References.h"

namespace platform::d3d8 {

namespace {

// Direct3D 8 lists the modes of every display format in one run, in this
// order of formats.
const D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};

} // namespace

Direct3D8::Direct3D8()
{
    d3dgl::countObject(1);
}

Direct3D8::~Direct3D8()
{
    d3dgl::countObject(-1);
}

ULONG Direct3D8::AddRef()
{
    return ++count_;
}

ULONG Direct3D8::Release()
{
    return d3dgl::releaseReference(this, count_);
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    return d3dgl::currentDisplayMode(mode);
}

UINT Direct3D8::GetAdapterModeCount(UINT adapter)
{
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
        index -= count;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    return d3dgl::checkDeviceType(type, displayFormat, backBufferFormat);
}

HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT format)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    return d3dgl::checkDeviceFormat(type, adapterFormat, usage, resourceType, format);
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT targetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    return d3dgl::checkDepthStencilMatch(type, adapterFormat, targetFormat, depthStencilFormat);
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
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
