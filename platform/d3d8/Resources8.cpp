// The level locks of the Direct3D 8 texture face.
#include "platform/d3d8/Resources8.h"

namespace platform::d3d8 {

// The level is resolved to its surface through levelFace, and that surface's own lock does the
// work, so texture and surface locks behave alike; a level with no surface is an invalid call.
HRESULT Texture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    Surface8* face = levelFace(level);
    if (face == nullptr)
        return D3DERR_INVALIDCALL;
    return face->LockRect(locked, rect, flags);
}

// Unlocks through the same level surface that the lock went through, and fails the same way for a
// level with no surface.
HRESULT Texture8::UnlockRect(UINT level)
{
    Surface8* face = levelFace(level);
    if (face == nullptr)
        return D3DERR_INVALIDCALL;
    return face->UnlockRect();
}

} // namespace platform::d3d8
