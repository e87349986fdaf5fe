// Test controls of the Direct3D 8 interface, beside the device layer's own
// (platform/d3dgl/Testing.h): which texture kind the devices report, and
// read-back of a surface.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/Testing.h"

namespace platform::d3d8::testing {

// Whether devices report dynamic textures (they do unless told otherwise);
// without them, drivers fill managed textures instead.
void setDynamicTextures(bool reported);

// A render-target, texture-level or back-buffer surface of the facade.
bool readSurface(IDirect3DSurface8* surface, d3dgl::testing::Pixels& out);

} // namespace platform::d3d8::testing
