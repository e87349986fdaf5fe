// The adapter object of the Direct3D 8 interface.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/FacadeAdapter.h"

namespace platform::d3d8 {

// Adds to FacadeAdapter the Direct3D 8 mode listing, which runs across every display format in one
// sequence, and device creation that returns a Device8.
class Direct3D8 final : public d3dgl::FacadeAdapter<IDirect3D8> {
public:
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;
};

} // namespace platform::d3d8
