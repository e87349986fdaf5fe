// The Direct3D 9 video driver, the second choice of the driver chooser.
#pragma once

#include "engine/video/DriverD3D9Base.h"

namespace velmara::video {

// Over the plain IDirect3D9 interfaces of "d3d9.dll".
class DriverD3D9Win32 : public DriverD3D9Base {
public:
    // Takes "Direct3DCreate9" from the library table and creates the
    // interface; a failure leaves the error text set.
    DriverD3D9Win32();
    ~DriverD3D9Win32() override = default;

    // A lost device is marked for restoration at the next beginScene and
    // still reported as shown.
    bool present() override;

protected:
    platform::HRESULT createDeviceWithBehaviour(platform::DWORD behaviour) override;
    platform::HRESULT readAdapterMode(platform::D3DDISPLAYMODE& mode) override;
    uint32_t adapterModeCount(platform::D3DFORMAT format) override;
    platform::HRESULT enumerateAdapterMode(platform::D3DFORMAT format, uint32_t index,
                                           platform::D3DDISPLAYMODE& mode) override;
    platform::IDirect3DDevice9Ex* extendedDevice() override { return nullptr; }
    platform::HRESULT resetWithParameters() override;
    bool tryToRestore() override;
    bool isDeviceUsable() override;
};

// Allocates and constructs the driver; null when the allocation fails.
IDriver* createDriverD3D9Win32();

} // namespace velmara::video
