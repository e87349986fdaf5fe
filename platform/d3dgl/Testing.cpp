/*
 * Test hooks for the core. Setters change fields of the shared faults() record, which the device
 * core reads. Queries read counters and states from Device::current() and give 0 or false when no
 * device exists. Switches that change how draws are issued first flush the draws already gathered,
 * so those draws go out under the old setting.
 */
#include "platform/d3dgl/Testing.h"

#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Faults.h"

namespace platform::d3dgl::testing {

void reset()
{
    // Restores a default-constructed record, which also empties the failing-flag and
    // rejected-format lists.
    faults() = Faults{};
}

void failCreate(HRESULT result)
{
    faults().createFails = true;
    faults().createResult = result;
}

void failAdapterDisplayMode()
{
    faults().displayModeFails = true;
}

void failEveryCreateDevice()
{
    faults().everyCreateDeviceFails = true;
}

void failCreateDeviceWithFlags(DWORD behaviourFlags)
{
    // Calls add up: each one appends another flags value to the list.
    faults().failingCreateFlags.push_back(behaviourFlags);
}

unsigned createDeviceAttempts()
{
    return faults().createDeviceAttempts;
}

void rejectFormat(D3DFORMAT format)
{
    faults().rejectedFormats.push_back(format);
}

void loseDevice(unsigned presents, unsigned lostTests)
{
    faults().lostPresents = presents;
    faults().lostTests = lostTests;
    // With presents at 0 the current device is lost at once instead of after presenting.
    if (presents == 0 && Device::current() != nullptr)
        Device::current()->loseNow();
}

void failResets(unsigned count)
{
    faults().failingResets = count;
}

void setPresentResult(HRESULT result, unsigned count)
{
    faults().presentResult = result;
    faults().presentResultCount = count;
}

void setDrawGathering(bool on)
{
    // Flushes first so gathered draws finish under the old mode; the record keeps the inverse,
    // drawsOnTheirOwn.
    if (Device::current() != nullptr)
        Device::current()->flushDraws();
    faults().drawsOnTheirOwn = !on;
}

void setStagePrograms(bool on)
{
    if (Device::current() != nullptr)
        Device::current()->flushDraws();
    faults().noStagePrograms = !on;
}

bool lastDrawUsedStageProgram()
{
    return Device::current() != nullptr && Device::current()->states().lastDrawUsedProgram();
}

bool lastDrawOpaque()
{
    return Device::current() != nullptr && Device::current()->states().lastDrawOpaque();
}

bool lastDrawLeftOutDiffuse()
{
    return Device::current() != nullptr && Device::current()->states().lastDrawLeftOutDiffuse();
}

void setBackBufferOnWindow(bool on)
{
    // The current device is moved off the window before the switch changes, whatever the new
    // value.
    if (Device::current() != nullptr)
        Device::current()->moveOffWindow();
    faults().backBufferOffWindow = !on;
}

bool backBufferOnWindow()
{
    return Device::current() != nullptr && Device::current()->backBufferOnWindow();
}

unsigned glDrawCount()
{
    return Device::current() != nullptr ? Device::current()->glDrawCount() : 0;
}

unsigned glClearCount()
{
    return Device::current() != nullptr ? Device::current()->glClearCount() : 0;
}

unsigned presentCount()
{
    return Device::current() != nullptr ? Device::current()->presentCount() : 0;
}

unsigned resetCount()
{
    return Device::current() != nullptr ? Device::current()->resetCount() : 0;
}

bool hasDevice()
{
    return Device::current() != nullptr;
}

unsigned liveObjectCount()
{
    return liveObjects();
}

bool readBackBuffer(Pixels& out)
{
    Device* device = Device::current();
    // Fills the width, height and ARGB pixels of out; false with no device or when reading fails.
    return device != nullptr && device->readPixels(device->backBuffer(), out.width, out.height, out.argb);
}

bool readRenderTarget(Pixels& out)
{
    Device* device = Device::current();
    return device != nullptr && device->readPixels(device->renderTarget(), out.width, out.height, out.argb);
}

} // namespace platform::d3dgl::testing
