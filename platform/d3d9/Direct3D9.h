// The adapter object of the Direct3D 9 and 9Ex interfaces.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/FacadeAdapter.h"

namespace platform::d3d9 {

// Implements the Direct3D 9Ex adapter interface on FacadeAdapter. One class serves both entry
// points: Direct3DCreate9 builds it with extended false and Direct3DCreate9Ex with true.
class Direct3D9 final : public d3dgl::FacadeAdapter<IDirect3D9Ex> {
public:
    explicit Direct3D9(bool extended);

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    UINT GetAdapterModeCountEx(UINT adapter, const D3DDISPLAYMODEFILTER* filter) override;
    HRESULT EnumAdapterModesEx(UINT adapter, const D3DDISPLAYMODEFILTER* filter, UINT mode,
                               D3DDISPLAYMODEEX* out) override;
    HRESULT GetAdapterDisplayModeEx(UINT adapter, D3DDISPLAYMODEEX* mode, D3DDISPLAYROTATION* rotation) override;
    HRESULT CreateDeviceEx(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                           D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullscreenMode,
                           IDirect3DDevice9Ex** device) override;

private:
    // The shared path behind CreateDevice and CreateDeviceEx. extended records which kind of
    // device the caller asked for, and the result always comes back through the Ex interface
    // pointer.
    HRESULT makeDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                       D3DPRESENT_PARAMETERS* parameters, bool extended, IDirect3DDevice9Ex** device);

    // Set once by the constructor and never changed afterwards.
    bool extended_;
};

} // namespace platform::d3d9
