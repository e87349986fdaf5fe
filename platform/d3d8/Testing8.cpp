// Test controls of the Direct3D 8 interface.
#include "platform/d3d8/Testing8.h"

#include "platform/d3d8/Resources8.h"
#include "platform/d3dgl/Device.h"

namespace platform::d3d8 {

namespace {

// Starts true, so devices report dynamic textures until a test turns this off with
// setDynamicTextures.
bool g_dynamicTextures = true;

} // namespace

bool reportsDynamicTextures()
{
    return g_dynamicTextures;
}

namespace testing {

void setDynamicTextures(bool reported)
{
    g_dynamicTextures = reported;
}

// Only surfaces of this facade can be read. A null or foreign surface fails the cast and returns
// false, and the pixels come from the core device that owns the surface.
bool readSurface(IDirect3DSurface8* surface, d3dgl::testing::Pixels& out)
{
    auto* face = surface != nullptr ? dynamic_cast<Surface8*>(surface) : nullptr;
    if (face == nullptr)
        return false;
    d3dgl::Surface& core = face->core();
    return core.device().readPixels(&core, out.width, out.height, out.argb);
}

} // namespace testing

} // namespace platform::d3d8
