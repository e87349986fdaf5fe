// The Direct3D 9 copy of an engine texture, and the three ways of filling it.
#include "engine/video/TextureD3D9.h"

#include "engine/video/D3D9Translation.h"
#include "engine/video/LockedLevels.h"

namespace velmara::video {

// False until the device capabilities are read, so the constructor creates a non-dynamic texture
// and one-level uploads go through system-memory surfaces.
bool g_dynamicTexturesSupported = false;

namespace {

// The levels locked for one reload, with the surface each came from.
struct LockedSurfaces {
    LockedLevels levels{};
    // Runs parallel to levels.entries: index i holds the surface whose locked bits are entries[i],
    // so it can be unlocked and released after the reload.
    platform::IDirect3DSurface9* surfaces[LockedLevels::kMaxEntries] = {};

    bool add(platform::IDirect3DSurface9* surface, const platform::D3DLOCKED_RECT& rect, uint32_t level)
    {
        // On a full record the surface is neither stored nor unlocked; the caller still owns it
        // and must undo its lock.
        if (levels.count >= LockedLevels::kMaxEntries)
            return false;
        levels.entries[levels.count] = {static_cast<uint8_t*>(rect.pBits), static_cast<uint32_t>(rect.Pitch),
                                        level};
        surfaces[levels.count] = surface;
        ++levels.count;
        return true;
    }
};

// The number of levels an upload walks: at least the first, at most what a
// lock record holds.
uint32_t levelsToFill(const Texture* texture)
{
    uint32_t levels = texture->levels();
    // A texture reporting 0 levels still gets its first level filled.
    if (levels == 0)
        levels = 1;
    return levels > LockedLevels::kMaxEntries ? LockedLevels::kMaxEntries : levels;
}

// Locks every level of the texture whole; false when any level failed.
bool lockAllLevels(platform::IDirect3DTexture9* texture, uint32_t levelCount, LockedSurfaces& locked)
{
    bool complete = true;
    // A level that fails is skipped rather than ending the walk, so the reload still receives
    // every level that did lock; each entry carries its own level number, which lets later levels
    // keep their place.
    for (uint32_t level = 0; level < levelCount; ++level) {
        platform::IDirect3DSurface9* surface = nullptr;
        if (texture->GetSurfaceLevel(level, &surface) < 0 || !surface) {
            complete = false;
            continue;
        }
        platform::D3DLOCKED_RECT rect{};
        if (surface->LockRect(&rect, nullptr, 0) < 0) {
            surface->Release();
            complete = false;
            continue;
        }
        if (!locked.add(surface, rect, level)) {
            surface->UnlockRect();
            surface->Release();
            complete = false;
        }
    }
    return complete;
}

void unlockAndRelease(LockedSurfaces& locked)
{
    // Each surface is unlocked before its release, since the locked pointers are only valid until
    // UnlockRect.
    for (uint32_t i = 0; i < locked.levels.count; ++i) {
        locked.surfaces[i]->UnlockRect();
        locked.surfaces[i]->Release();
        locked.surfaces[i] = nullptr;
    }
}

} // namespace

TextureD3D9::TextureD3D9(Texture* texture, platform::IDirect3DDevice9* device)
    : ResourceRecordD3D9(texture, device)
{
    // Default-pool textures can only be locked when created dynamic, which uploadLockedLevels
    // relies on.
    const platform::DWORD usage = g_dynamicTexturesSupported ? platform::D3DUSAGE_DYNAMIC : 0;
    const platform::HRESULT result = device->CreateTexture(
        static_cast<platform::UINT>(texture->width()), static_cast<platform::UINT>(texture->height()),
        texture->levels(), usage, d3d9::toD3DFormat(texture->format()), platform::D3DPOOL_DEFAULT,
        &m_d3dObject, nullptr);
    // A null device object makes every later upload return at once, leaving the texture dirty.
    if (result < 0 || !m_d3dObject) {
        m_d3dObject = nullptr;
        return;
    }
    upload();
}

void TextureD3D9::upload()
{
    if (!m_d3dObject)
        return;
    bool complete;
    // For 0 or 1 levels, the dynamic flag picks between locking the device texture directly and
    // staging through surfaces.
    if (m_object->levels() < 2)
        complete = g_dynamicTexturesSupported ? uploadLockedLevels() : uploadThroughSurfaces();
    else
        complete = uploadThroughTexture();
    if (complete)
        m_object->setDirty(false);
}

bool TextureD3D9::uploadLockedLevels()
{
    LockedSurfaces locked;
    const bool complete = lockAllLevels(m_d3dObject, levelsToFill(m_object), locked);
    // The reload runs even after a partial lock, writing whatever levels were locked; the result
    // alone keeps the dirty flag set.
    m_object->reload(&locked.levels);
    unlockAndRelease(locked);
    return complete;
}

bool TextureD3D9::uploadThroughSurfaces()
{
    // Without dynamic textures a default-pool level cannot be locked: each
    // level is written into a system-memory surface of its shape and copied.
    LockedSurfaces staging;
    platform::IDirect3DSurface9* targets[LockedLevels::kMaxEntries] = {};
    bool complete = true;
    const uint32_t levelCount = levelsToFill(m_object);
    for (uint32_t level = 0; level < levelCount; ++level) {
        platform::IDirect3DSurface9* target = nullptr;
        if (m_d3dObject->GetSurfaceLevel(level, &target) < 0 || !target) {
            complete = false;
            continue;
        }
        platform::D3DSURFACE_DESC description{};
        platform::IDirect3DSurface9* surface = nullptr;
        if (target->GetDesc(&description) < 0 ||
            m_device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                  platform::D3DPOOL_SYSTEMMEM, &surface, nullptr) < 0 ||
            !surface) {
            target->Release();
            complete = false;
            continue;
        }
        platform::D3DLOCKED_RECT rect{};
        if (surface->LockRect(&rect, nullptr, 0) < 0) {
            surface->Release();
            target->Release();
            complete = false;
            continue;
        }
        // Stored before add advances the count, so targets[i] matches staging.surfaces[i]; add
        // cannot fail here because levelsToFill keeps levelCount within kMaxEntries.
        targets[staging.levels.count] = target;
        staging.add(surface, rect, level);
    }
    m_object->reload(&staging.levels);
    for (uint32_t i = 0; i < staging.levels.count; ++i) {
        // The source must be unlocked before UpdateSurface copies it; a failed copy only clears
        // complete, and both surfaces are still released.
        staging.surfaces[i]->UnlockRect();
        if (m_device->UpdateSurface(staging.surfaces[i], nullptr, targets[i], nullptr) < 0)
            complete = false;
        staging.surfaces[i]->Release();
        targets[i]->Release();
    }
    return complete;
}

bool TextureD3D9::uploadThroughTexture()
{
    platform::IDirect3DTexture9* system = nullptr;
    // The system-memory texture copies the size, level count and format of the device texture, so
    // UpdateTexture can carry the whole chain across; if it cannot be created nothing is written.
    if (m_device->CreateTexture(static_cast<platform::UINT>(m_object->width()),
                                static_cast<platform::UINT>(m_object->height()), m_object->levels(), 0,
                                d3d9::toD3DFormat(m_object->format()), platform::D3DPOOL_SYSTEMMEM, &system,
                                nullptr) < 0 ||
        !system)
        return false;
    LockedSurfaces locked;
    bool complete = lockAllLevels(system, levelsToFill(m_object), locked);
    m_object->reload(&locked.levels);
    unlockAndRelease(locked);
    // Called after unlocking, since UpdateTexture cannot copy from a locked texture.
    if (m_device->UpdateTexture(system, m_d3dObject) < 0)
        complete = false;
    system->Release();
    return complete;
}

} // namespace velmara::video
