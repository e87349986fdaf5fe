/*
 * Checks a device-creation request and fills in the capability record that the facades report.
 * checkDeviceRequest counts every attempt in the fault record before any check, so refused
 * requests are counted too; it then checks the arguments, and the failures set by tests come last.
 * describeCaps starts from a zeroed D3DCAPS9 and fills only the fields taken from the core device
 * and the fixed stage and light counts.
 */
#include "platform/d3dgl/FacadeDevice.h"

#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/FixedFunction.h"

#include <algorithm>

namespace platform::d3dgl {

namespace {

// Masking behaviour flags with these three leaves only the vertex-processing bits.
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
    // Exact equality refuses both zero and combinations: SOFTWARE|HARDWARE keeps two bits after
    // masking, matches none of the three, and gives D3DERR_INVALIDCALL.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if ((behaviourFlags & D3DCREATE_PUREDEVICE) != 0 && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    const std::vector<DWORD>& failing = faults.failingCreateFlags;
    // Listed flags are matched against the whole flag word, so listing HARDWARE alone does not
    // fail a request for HARDWARE|PUREDEVICE.
    if (faults.everyCreateDeviceFails || std::find(failing.begin(), failing.end(), behaviourFlags) != failing.end())
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

void describeCaps(const Device& core, bool dynamicTextures, D3DCAPS9& caps)
{
    // Every field not set below stays zero.
    caps = D3DCAPS9{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.Caps2 = dynamicTextures ? D3DCAPS2_DYNAMICTEXTURES : 0;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    // Any size, not only squares or powers of two.
    caps.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = core.maxTextureSize();
    caps.MaxTextureHeight = core.maxTextureSize();
    caps.MaxTextureBlendStages = kStages;
    // Blend stages are the fixed kStages, while simultaneous textures follow the core's texture
    // units.
    caps.MaxSimultaneousTextures = core.textureUnits();
    caps.MaxActiveLights = kLights;
    caps.MaxPointSize = core.maxPointSize();
}

} // namespace platform::d3dgl
