// The faults tests ask for (Testing.h), as the adapter and the devices read
// them, and the count of the layer's live objects.
#pragma once

#include "platform/d3dgl/Values.h"

#include <vector>

namespace platform::d3dgl {

struct Faults {
    bool createFails = false;
    HRESULT createResult = D3D_OK;
    bool displayModeFails = false;
    bool everyCreateDeviceFails = false;
    std::vector<DWORD> failingCreateFlags;
    unsigned createDeviceAttempts = 0;
    std::vector<D3DFORMAT> rejectedFormats;
    unsigned lostPresents = 0;  // presents still to lose the device
    unsigned lostTests = 0;     // device tests still to report DEVICELOST
    unsigned failingResets = 0;
    HRESULT presentResult = D3D_OK;
    unsigned presentResultCount = 0;
    bool drawsOnTheirOwn = false;  // no draws gathered: each is its own OpenGL draw
    bool backBufferOffWindow = false;  // the back buffer never drawn straight into the window
    bool noStagePrograms = false;  // the texture environment for every draw, never a fragment program
};

Faults& faults();
bool isFormatRejected(D3DFORMAT format);

// Every adapter, device and resource object of the layer counts itself.
void countObject(int delta);
unsigned liveObjects();

} // namespace platform::d3dgl
