// The entry points of "d3d9.dll", reached through the library table.
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dgl/Faults.h"
#include "platform/system/Library.h"

namespace platform {

namespace {

// This entry point has no error code, so every failure returns null. That covers an SDK version
// other than D3D_SDK_VERSION and the case where faults() asks creation to fail.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION || d3dgl::faults().createFails)
        return nullptr;
    return new d3d9::Direct3D9(false);
}

// *out is cleared before the version check, so a failing call never leaves an old pointer behind.
// A creation failure forced through faults() returns its configured createResult rather than a
// fixed code.
HRESULT Direct3DCreate9Ex(UINT sdkVersion, IDirect3D9Ex** out)
{
    if (out == nullptr)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (sdkVersion != D3D_SDK_VERSION)
        return D3DERR_NOTAVAILABLE;
    if (d3dgl::faults().createFails)
        return d3dgl::faults().createResult;
    *out = new d3d9::Direct3D9(true);
    return D3D_OK;
}

} // namespace

bool registerDirect3D9Library()
{
    static const LibraryExport exports[] = {
        {"Direct3DCreate9", reinterpret_cast<FARPROC>(&Direct3DCreate9)},
        {"Direct3DCreate9Ex", reinterpret_cast<FARPROC>(&Direct3DCreate9Ex)},
    };
    // A function-local static, so the library is registered only on the first call. Every later
    // call returns that first result.
    static const bool registered = registerLibrary("d3d9.dll", exports, 2);
    return registered;
}

} // namespace platform
