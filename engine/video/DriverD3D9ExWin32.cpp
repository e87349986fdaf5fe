// The Direct3D 9Ex video driver.
#include "engine/video/DriverD3D9ExWin32.h"

#include "engine/app/Libraries.h"
#include "engine/video/DriverFactories.h"

#include <new>

namespace velmara::video {

namespace {

// Builds the filter that the Ex mode queries take. The Size field has to be set before the runtime
// accepts the struct. Because adapterModeCount and enumerateAdapterMode build the same filter,
// progressive modes of one format only, an index below the count names the same mode in both.
platform::D3DDISPLAYMODEFILTER modeFilter(platform::D3DFORMAT format)
{
    platform::D3DDISPLAYMODEFILTER filter{};
    filter.Size = sizeof filter;
    filter.Format = format;
    filter.ScanLineOrdering = platform::D3DSCANLINEORDERING_PROGRESSIVE;
    return filter;
}

// Copies only the four fields the base's plain D3DDISPLAYMODE holds. The Size and scan-line
// ordering of the extended struct are dropped.
void toPlainMode(const platform::D3DDISPLAYMODEEX& from, platform::D3DDISPLAYMODE& to)
{
    to.Width = from.Width;
    to.Height = from.Height;
    to.RefreshRate = from.RefreshRate;
    to.Format = from.Format;
}

} // namespace

DriverD3D9ExWin32::DriverD3D9ExWin32()
{
    platform::registerDirect3D9Library();
    // The lookup comes after registerDirect3D9Library on the line before, so that call runs first
    // on every construction.
    auto create = reinterpret_cast<platform::Direct3DCreate9ExFunction>(
        app::getProcAddress("d3d9.dll", "Direct3DCreate9Ex"));
    if (!create) {
        m_errorText = "Invalid d3d9.dll.";
        return;
    }
    platform::IDirect3D9Ex* d3d = nullptr;
    const platform::HRESULT result = create(platform::D3D_SDK_VERSION, &d3d);
    // A null interface with a success code is treated like a failure, so m_d3d is set only when
    // both checks pass.
    if (failed(result) || !d3d) {
        // An interface handed out with a failure is not ours to use.
        if (d3d)
            d3d->Release();
        m_errorText = "Sorry, Can't create Direct3D9Ex.";
        return;
    }
    // No second reference is taken for m_d3dEx, so it is valid only as long as m_d3d holds the
    // object.
    m_d3dEx = d3d;
    m_d3d = d3d;
}

bool DriverD3D9ExWin32::present()
{
    // With no device there is nothing to show, and the frame still counts as shown.
    if (!m_deviceEx)
        return true;
    m_deviceEx->EndScene();
    const platform::HRESULT result = m_deviceEx->PresentEx(nullptr, nullptr, nullptr, nullptr, 0);
    // S_PRESENT_MODE_CHANGED is a success code, so the failed() test alone would pass it by. It is
    // checked first and answered with ResetEx on the stored parameters. Only a failed reset sets
    // m_deviceLost.
    if (result == platform::S_PRESENT_MODE_CHANGED) {
        if (failed(m_deviceEx->ResetEx(&m_presentParameters, nullptr)))
            m_deviceLost = 1;
    } else if (failed(result)) {
        m_deviceLost = 1;
    }
    return true;
}

platform::HRESULT DriverD3D9ExWin32::createDeviceWithBehaviour(platform::DWORD behaviour)
{
    platform::IDirect3DDevice9Ex* device = nullptr;
    const platform::HRESULT result = m_d3dEx->CreateDeviceEx(
        m_adapter, m_deviceType, m_presentParameters.hDeviceWindow, behaviour, &m_presentParameters, nullptr, &device);
    // Both pointers are set only on success with a non-null device. A failed call leaves any
    // earlier device pointers as they were.
    if (!failed(result) && device) {
        m_deviceEx = device;
        m_device = device;
    }
    return result;
}

platform::HRESULT DriverD3D9ExWin32::readAdapterMode(platform::D3DDISPLAYMODE& mode)
{
    platform::D3DDISPLAYMODEEX extended{};
    extended.Size = sizeof extended;
    const platform::HRESULT result = m_d3dEx->GetAdapterDisplayModeEx(m_adapter, &extended, nullptr);
    if (!failed(result))
        toPlainMode(extended, mode);
    return result;
}

uint32_t DriverD3D9ExWin32::adapterModeCount(platform::D3DFORMAT format)
{
    const platform::D3DDISPLAYMODEFILTER filter = modeFilter(format);
    return m_d3dEx->GetAdapterModeCountEx(m_adapter, &filter);
}

platform::HRESULT DriverD3D9ExWin32::enumerateAdapterMode(platform::D3DFORMAT format, uint32_t index,
                                                          platform::D3DDISPLAYMODE& mode)
{
    const platform::D3DDISPLAYMODEFILTER filter = modeFilter(format);
    platform::D3DDISPLAYMODEEX extended{};
    extended.Size = sizeof extended;
    const platform::HRESULT result = m_d3dEx->EnumAdapterModesEx(m_adapter, &filter, index, &extended);
    if (!failed(result))
        toPlainMode(extended, mode);
    return result;
}

platform::HRESULT DriverD3D9ExWin32::resetWithParameters()
{
    return m_deviceEx->ResetEx(&m_presentParameters, nullptr);
}

bool DriverD3D9ExWin32::tryToRestore()
{
    // Only D3D_OK skips the reset. Any other state, including success codes such as an occluded
    // window, goes to ResetEx, and a successful reset counts as restored.
    if (m_deviceEx->CheckDeviceState(m_presentParameters.hDeviceWindow) == platform::D3D_OK)
        return true;
    return !failed(m_deviceEx->ResetEx(&m_presentParameters, nullptr));
}

bool DriverD3D9ExWin32::isDeviceUsable()
{
    return m_deviceEx->CheckDeviceState(m_presentParameters.hDeviceWindow) == platform::D3D_OK;
}

IDriver* createDriverD3D9ExWin32()
{
    return new (std::nothrow) DriverD3D9ExWin32();
}

} // namespace velmara::video
