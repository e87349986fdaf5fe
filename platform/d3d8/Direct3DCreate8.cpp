// The entry point of "d3d8.dll", reached through the library table.
#include "platform/d3d8/Direct3D8.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dgl/Faults.h"
#include "platform/system/Library.h"

namespace platform {

namespace {

d3d8::IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != d3d8::D3D8_SDK_VERSION || d3dgl::faults().createFails)
        return nullptr;
    return new d3d8::Direct3D8();
}

} // namespace

bool registerDirect3D8Library()
{
    static const LibraryExport exports[] = {
        {"Direct3DCreate8", reinterpret_cast<FARPROC>(&Direct3DCreate8)},
    };
    static const bool registered = registerLibrary("d3d8.dll", exports, 1);
    return registered;
}

} // namespace platform
