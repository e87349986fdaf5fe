// Read-back of the Direct3D 9 facade's surfaces for tests.
#include "platform/d3d9/Resources9.h"
#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Testing.h"

namespace platform::d3dgl::testing {

bool readSurface(IDirect3DSurface9* surface, Pixels& out)
{
    auto* face = surface != nullptr ? dynamic_cast<d3d9::Surface9*>(surface) : nullptr;
    if (face == nullptr)
        return false;
    d3dgl::Surface& core = face->core();
    return core.device().readPixels(&core, out.width, out.height, out.argb);
}

} // namespace platform::d3dgl::testing
