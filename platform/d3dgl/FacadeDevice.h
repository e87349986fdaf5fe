// What both Direct3D facades do alike around the core device: the checks of
// a device request, the back buffer reported into the caller's presentation
// parameters, and the faces of the device's own surfaces.
#pragma once

#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Formats.h"
#include "platform/d3dgl/Surface.h"
#include "platform/d3dgl/Values.h"

#include <memory>

namespace platform::d3dgl {

// Counts the attempt, then refuses what no device can be made for: another
// adapter, no parameters, a device type other than the hardware one, not
// exactly one kind of vertex processing, a pure device without hardware
// processing, and the flags a test has set to fail.
HRESULT checkDeviceRequest(UINT adapter, D3DDEVTYPE type, DWORD behaviourFlags, bool haveParameters);

// What the device can do; dynamic textures are reported only when asked to.
void describeCaps(const Device& core, bool dynamicTextures, D3DCAPS9& caps);

// The core's set-up from a facade's presentation parameters, presenting at
// the given interval; false for parameters the layer cannot present with
// (full screen, multisampling, unknown formats, no window).
template <class Parameters>
bool presentSetupFrom(const Parameters& parameters, HWND focusWindow, DWORD presentationInterval,
                      PresentSetup& setup)
{
    if (!parameters.Windowed || parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    setup.window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    setup.width = parameters.BackBufferWidth;
    setup.height = parameters.BackBufferHeight;
    setup.backBufferFormat =
        parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : parameters.BackBufferFormat;
    if (!isBackBufferFormat(setup.backBufferFormat))
        return false;
    setup.autoDepthStencil = parameters.EnableAutoDepthStencil != 0;
    setup.depthStencilFormat = parameters.AutoDepthStencilFormat;
    if (setup.autoDepthStencil && !isDepthFormat(setup.depthStencilFormat))
        return false;
    setup.presentationInterval = presentationInterval;
    return setup.window != nullptr;
}

// A new reference to a surface face in out; D3DERR_NOTFOUND when there is
// no face.
template <class Face, class Interface>
HRESULT handOutFace(Face* face, Interface** out)
{
    if (face == nullptr)
        return D3DERR_NOTFOUND;
    face->AddRef();
    *out = face;
    return D3D_OK;
}

// The back buffer the core made, written back into the caller's parameters;
// a back-buffer count of 0 means one.
template <class Parameters>
void reportBackBuffer(const Device& core, Parameters& parameters)
{
    parameters.BackBufferWidth = core.backBuffer()->width();
    parameters.BackBufferHeight = core.backBuffer()->height();
    parameters.BackBufferFormat = core.backBuffer()->format();
    if (parameters.BackBufferCount == 0)
        parameters.BackBufferCount = 1;
}

// The faces of a device's own back buffer and depth surface, made the first
// time they are asked for; SurfaceFace is the facade's surface class.
template <class SurfaceFace>
class OwnSurfaceFaces {
public:
    // The face of a core surface: its own face when it has one, else a new
    // face for the device's back buffer or depth surface, else null.
    template <class DeviceInterface>
    SurfaceFace* faceOf(Device& core, DeviceInterface& device, Surface* surface)
    {
        if (surface == nullptr)
            return nullptr;
        if (surface->owner != nullptr)
            return static_cast<SurfaceFace*>(surface->owner);
        if (surface == core.backBuffer()) {
            backBuffer_ = std::make_unique<SurfaceFace>(device, *surface);
            return backBuffer_.get();
        }
        if (surface == core.autoDepthStencil()) {
            autoDepth_ = std::make_unique<SurfaceFace>(device, *surface);
            return autoDepth_.get();
        }
        return nullptr;
    }

    // Outside references to both faces.
    ULONG references() const
    {
        return (backBuffer_ != nullptr ? backBuffer_->references() : 0) +
            (autoDepth_ != nullptr ? autoDepth_->references() : 0);
    }

    void clear()
    {
        backBuffer_.reset();
        autoDepth_.reset();
    }

private:
    std::unique_ptr<SurfaceFace> backBuffer_;
    std::unique_ptr<SurfaceFace> autoDepth_;
};

} // namespace platform::d3dgl
