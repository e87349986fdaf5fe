#include "platform/d3d8/Direct3D8.h"

#include "platform/d3d8/Device8.h"
#include "platform/d3dgl/Adapter.h"
#include "platform/d3dgl/Faults.h"

#include <algorithm>

namespace platform::d3d8 {

namespace {

constexpr DWORD kVertexProcessing =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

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
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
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
    d3dgl::Faults& faults = d3dgl::faults();
    ++faults.createDeviceAttempts;
    if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Exactly one kind of vertex processing; a pure device needs hardware.
    const DWORD processing = behaviourFlags & kVertexProcessing;
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if ((behaviourFlags & D3DCREATE_PUREDEVICE) != 0 && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    const std::vector<DWORD>& failing = faults.failingCreateFlags;
    if (faults.everyCreateDeviceFails || std::find(failing.begin(), failing.end(), behaviourFlags) != failing.end())
        return D3DERR_NOTAVAILABLE;
    d3dgl::PresentSetup setup;
    if (!presentSetupOf(*parameters, focusWindow, setup))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Device> core;
    HRESULT result = d3dgl::Device::create(setup, core);
    if (FAILED(result))
        return result;
    parameters->BackBufferWidth = core->backBuffer()->width();
    parameters->BackBufferHeight = core->backBuffer()->height();
    parameters->BackBufferFormat = core->backBuffer()->format();
    if (parameters->BackBufferCount == 0)
        parameters->BackBufferCount = 1;
    *device = new Device8(*this, std::move(core));
    return D3D_OK;
}

} // namespace platform::d3d8
