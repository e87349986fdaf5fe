// The Direct3D 9Ex video driver, the first choice of the driver chooser.
#pragma once

#include "engine/video/DriverD3D9Base.h"

namespace velmara::video {

// Over the extended interfaces IDirect3D9Ex and IDirect3DDevice9Ex.
class DriverD3D9ExWin32 : public DriverD3D9Base {
public:
    // Takes "Direct3DCreate9Ex" from the library table and creates the
    // interface; a failure leaves the error text set.
    DriverD3D9ExWin32();
    ~DriverD3D9ExWin32() override = default;

    // Always reports the frame as shown: an occluded window is no failure,
    // a changed display mode resets the device at once, and any other
    // failure marks the device for restoration at the next beginScene.
    bool present() override;

protected:
    platform::HRESULT createDeviceWithBehaviour(platform::DWORD behaviour) override;
    platform::HRESULT readAdapterMode(platform::D3DDISPLAYMODE& mode) override;
    uint32_t adapterModeCount(platform::D3DFORMAT format) override;
    platform::HRESULT enumerateAdapterMode(platform::D3DFORMAT format, uint32_t index,
                                           platform::D3DDISPLAYMODE& mode) override;
    platform::IDirect3DDevice9Ex* extendedDevice() override { return m_deviceEx; }
    platform::HRESULT resetWithParameters() override;
    bool tryToRestore() override;
    bool isDeviceUsable() override;

private:
    // The same objects as the base's interface and device, seen through
    // their extended interfaces; the base holds (and releases) them.
    platform::IDirect3D9Ex* m_d3dEx = nullptr;
    platform::IDirect3DDevice9Ex* m_deviceEx = nullptr;
};

// Allocates and constructs the driver; null when the allocation fails.
IDriver* createDriverD3D9ExWin32();

} // namespace velmara::video
