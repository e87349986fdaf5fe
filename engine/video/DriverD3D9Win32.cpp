// The Direct3D 9 video driver.
#include "engine/video/DriverD3D9Win32.h"

#include "engine/app/Libraries.h"
#include "engine/video/DriverFactories.h"

#include <new>

namespace velmara::video {

DriverD3D9Win32::DriverD3D9Win32()
{
    platform::registerDirect3D9Library();
    auto create = reinterpret_cast<platform::Direct3DCreate9Function>(
        app::getProcAddress("d3d9.dll", "Direct3DCreate9"));
    if (!create) {
        m_errorText = "Invalid d3d9.dll.";
        return;
    }
    // Direct3DCreate9 gives back the interface or null, with no result code, so null alone marks
    // the failure.
    m_d3d = create(platform::D3D_SDK_VERSION);
    if (!m_d3d)
        m_errorText = "Sorry, Can't create Direct3D9.";
}

bool DriverD3D9Win32::present()
{
    // A missing device reports false here, where the Ex driver reports true.
    if (!m_device)
        return false;
    m_device->EndScene();
    const platform::HRESULT result = m_device->Present(nullptr, nullptr, nullptr, nullptr);
    // D3DERR_DEVICELOST is tested before the general failure test, so a lost device counts as
    // shown. Any other failure returns false.
    if (result == platform::D3DERR_DEVICELOST) {
        m_deviceLost = 1;
        return true;
    }
    return !failed(result);
}

platform::HRESULT DriverD3D9Win32::createDeviceWithBehaviour(platform::DWORD behaviour)
{
    platform::IDirect3DDevice9* device = nullptr;
    const platform::HRESULT result = m_d3d->CreateDevice(m_adapter, m_deviceType, m_presentParameters.hDeviceWindow,
                                                         behaviour, &m_presentParameters, &device);
    // m_device is set only on success. The output pointer is not read after a failed call.
    if (!failed(result))
        m_device = device;
    return result;
}

platform::HRESULT DriverD3D9Win32::readAdapterMode(platform::D3DDISPLAYMODE& mode)
{
    return m_d3d->GetAdapterDisplayMode(m_adapter, &mode);
}

uint32_t DriverD3D9Win32::adapterModeCount(platform::D3DFORMAT format)
{
    return m_d3d->GetAdapterModeCount(m_adapter, format);
}

platform::HRESULT DriverD3D9Win32::enumerateAdapterMode(platform::D3DFORMAT format, uint32_t index,
                                                        platform::D3DDISPLAYMODE& mode)
{
    return m_d3d->EnumAdapterModes(m_adapter, format, index, &mode);
}

platform::HRESULT DriverD3D9Win32::resetWithParameters()
{
    return m_device->Reset(&m_presentParameters);
}

bool DriverD3D9Win32::tryToRestore()
{
    // Reset is tried only when the device reports D3DERR_DEVICENOTRESET. A device still lost, or
    // any other state, returns false without a reset.
    const platform::HRESULT state = m_device->TestCooperativeLevel();
    if (state == platform::D3D_OK)
        return true;
    if (state == platform::D3DERR_DEVICENOTRESET)
        return !failed(m_device->Reset(&m_presentParameters));
    return false;
}

bool DriverD3D9Win32::isDeviceUsable()
{
    // Any state but D3D_OK, lost or waiting for a reset, counts as unusable.
    return m_device->TestCooperativeLevel() == platform::D3D_OK;
}

IDriver* createDriverD3D9Win32()
{
    return new (std::nothrow) DriverD3D9Win32();
}

} // namespace velmara::video
