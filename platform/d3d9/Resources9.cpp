/*
 * Wraps the core's surfaces, textures and vertex and index buffers in the Direct3D 9 interfaces
 * and counts their references. A stand-alone surface, texture or buffer owns its core object and
 * holds one device reference until its destructor. A texture makes one Surface9 per level when it
 * is built; those pass AddRef and Release on to the texture, so a level lives exactly as long as
 * its texture. Each wrapper writes itself into its core object's owner field. Lock and Unlock go
 * straight to the core.
 */
#include "platform/d3d9/Resources9.h"

#include "platform/d3d9/Device9.h"

namespace platform::d3d9 {

// ---- Surface9

Surface9::Surface9(Device9& device, std::unique_ptr<d3dgl::Surface> surface)
    : holder_(Holder::Self), device_(&device), owned_(std::move(surface)), core_(owned_.get()), count_(1)
{
    // Links the core surface back to this wrapper. The destructor clears the link, so the core is
    // not left pointing at a destroyed wrapper.
    core_->owner = this;
    device_->AddRef();
}

// A level's own count stays at 0. All its references go to the texture, which owns it through
// levels_.
Surface9::Surface9(Texture9& container, d3dgl::Surface& level)
    : holder_(Holder::Texture), container_(&container), core_(&level), count_(0)
{
    core_->owner = this;
}

// Starts uncounted. The first outside reference takes a device reference (see AddRef), and the
// last one gives it back.
Surface9::Surface9(Device9& owner, d3dgl::Surface& surface)
    : holder_(Holder::Device), device_(&owner), core_(&surface), count_(0)
{
    core_->owner = this;
}

Surface9::~Surface9()
{
    core_->owner = nullptr;
    // The owned core surface is destroyed before the device reference is dropped, so the device is
    // still alive while that happens.
    owned_.reset();
    if (holder_ == Holder::Self)
        device_->Release();
}

ULONG Surface9::AddRef()
{
    if (holder_ == Holder::Texture)
        return container_->AddRef();
    // The device's own surfaces keep the device while held from outside.
    if (holder_ == Holder::Device && count_ == 0)
        device_->AddRef();
    // Example: a device surface going from 0 to 1 adds a device reference and returns 1; going
    // from 1 to 2 adds none.
    return ++count_;
}

ULONG Surface9::Release()
{
    if (holder_ == Holder::Texture)
        return container_->Release();
    // A Release with nothing left to release changes nothing and reports 0.
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0) {
        // At zero, a device-held surface is not deleted. Only the device reference taken by its
        // first AddRef is returned; the object stays with the device.
        if (holder_ == Holder::Device)
            device_->Release();
        else
            delete this;
    }
    return left;
}

HRESULT Surface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    core_->describe(desc);
    return D3D_OK;
}

HRESULT Surface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return core_->lockRect(locked, rect, flags);
}

HRESULT Surface9::UnlockRect()
{
    return core_->unlockRect();
}

// ---- Texture9

Texture9::Texture9(Device9& device, std::unique_ptr<d3dgl::Texture> texture)
    : device_(device), core_(std::move(texture))
{
    core_->owner = this;
    // Every level wrapper is made once here, so GetSurfaceLevel hands out the same object for a
    // level every time.
    for (UINT i = 0; i < core_->levelCount(); ++i)
        levels_.push_back(std::make_unique<Surface9>(*this, *core_->level(i)));
    device_.AddRef();
}

Texture9::~Texture9()
{
    // The level wrappers go before the core texture, because each one points at one of its levels.
    levels_.clear();
    core_.reset();
    device_.Release();
}

ULONG Texture9::AddRef()
{
    return ++count_;
}

ULONG Texture9::Release()
{
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

DWORD Texture9::GetLevelCount()
{
    return core_->levelCount();
}

HRESULT Texture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    // The new reference counts on the texture, because level surfaces forward AddRef to it.
    levels_[level]->AddRef();
    *surface = levels_[level].get();
    return D3D_OK;
}

// ---- Buffers

VertexBuffer9::VertexBuffer9(Device9& device, std::unique_ptr<d3dgl::Buffer> buffer)
    : device_(device), core_(std::move(buffer))
{
    core_->owner = this;
    device_.AddRef();
}

VertexBuffer9::~VertexBuffer9()
{
    // The core buffer is destroyed first: its destructor calls back into the device (forget and
    // resourceDestroyed), so the device must still hold this reference at that point.
    core_.reset();
    device_.Release();
}

ULONG VertexBuffer9::AddRef()
{
    return ++count_;
}

ULONG VertexBuffer9::Release()
{
    // A Release at zero does nothing and returns 0. The same holds for IndexBuffer9 and Texture9.
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return core_->lock(offset, size, data, flags);
}

HRESULT VertexBuffer9::Unlock()
{
    return core_->unlock();
}

IndexBuffer9::IndexBuffer9(Device9& device, std::unique_ptr<d3dgl::Buffer> buffer)
    : device_(device), core_(std::move(buffer))
{
    core_->owner = this;
    device_.AddRef();
}

IndexBuffer9::~IndexBuffer9()
{
    core_.reset();
    device_.Release();
}

ULONG IndexBuffer9::AddRef()
{
    return ++count_;
}

ULONG IndexBuffer9::Release()
{
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return core_->lock(offset, size, data, flags);
}

HRESULT IndexBuffer9::Unlock()
{
    return core_->unlock();
}

} // namespace platform::d3d9
