#include "platform/d3dgl/FacadeDevice.h"

#include "platform/d3dgl/Faults.h"

#include <algorithm>

namespace platform::d3dgl {

namespace {

constexpr DWORD kVertexProcessing =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

} // namespace

HRESULT checkDeviceRequest(UINT adapter, D3DDEVTYPE type, DWORD behaviourFlags, bool haveParameters)
{
    Faults& faults = d3dgl::faults();
    ++faults.createDeviceAttempts;
    if (adapter != D3DADAPTER_DEFAULT || !haveParameters)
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
    return D3D_OK;
}

} // namespace platform::d3dgl
