// Reference counting of the Direct3D 8 resource faces, and their locks.
#include "platform/d3d8/Resources8.h"

#include "platform/d3d8/Device8.h"

namespace platform::d3d8 {

namespace {

// Counts of the faces that delete themselves at 0.
ULONG dropReference(ULONG& count)
{
    if (count == 0)
        return 0;
    return --count;
}

} // namespace

// ---- Surface8

Surface8::Surface8(Device8& device, std::unique_ptr<d3dgl::Surface> surface)
    : holder_(Holder::Self), device_(&device), owned_(std::move(surface)), core_(owned_.get()), count_(1)
{
    core_->owner = this;
    device_->AddRef();
}

Surface8::Surface8(Texture8& container, d3dgl::Surface& level)
    : holder_(Holder::Texture), container_(&container), core_(&level), count_(0)
{
    core_->owner = this;
}

Surface8::Surface8(Device8& owner, d3dgl::Surface& surface)
    : holder_(Holder::Device), device_(&owner), core_(&surface), count_(0)
{
    core_->owner = this;
}

Surface8::~Surface8()
{
    core_->owner = nullptr;
    owned_.reset();
    if (holder_ == Holder::Self)
        device_->Release();
}

ULONG Surface8::AddRef()
{
    if (holder_ == Holder::Texture)
        return container_->AddRef();
    // The device's own surfaces keep the device while held from outside.
    if (holder_ == Holder::Device && count_ == 0)
        device_->AddRef();
    return ++count_;
}

ULONG Surface8::Release()
{
    if (holder_ == Holder::Texture)
        return container_->Release();
    if (count_ == 0)
        return 0;
    const ULONG left = --count_;
    if (left == 0) {
        if (holder_ == Holder::Device)
            device_->Release();
        else
            delete this;
    }
    return left;
}

HRESULT Surface8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    core_->describe(desc);
    return D3D_OK;
}

HRESULT Surface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return core_->lockRect(locked, rect, flags);
}

HRESULT Surface8::UnlockRect()
{
    return core_->unlockRect();
}

// ---- Texture8

Texture8::Texture8(Device8& device, std::unique_ptr<d3dgl::Texture> texture)
    : device_(device), core_(std::move(texture))
{
    core_->owner = this;
    for (UINT i = 0; i < core_->levelCount(); ++i)
        levels_.push_back(std::make_unique<Surface8>(*this, *core_->level(i)));
    device_.AddRef();
}

Texture8::~Texture8()
{
    levels_.clear();
    core_.reset();
    device_.Release();
}

ULONG Texture8::AddRef()
{
    return ++count_;
}

ULONG Texture8::Release()
{
    const ULONG left = dropReference(count_);
    if (left == 0)
        delete this;
    return left;
}

DWORD Texture8::GetLevelCount()
{
    return core_->levelCount();
}

HRESULT Texture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    levels_[level]->AddRef();
    *surface = levels_[level].get();
    return D3D_OK;
}

HRESULT Texture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT Texture8::UnlockRect(UINT level)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

// ---- Buffers

VertexBuffer8::VertexBuffer8(Device8& device, std::unique_ptr<d3dgl::Buffer> buffer)
    : device_(device), core_(std::move(buffer))
{
    core_->owner = this;
    device_.AddRef();
}

VertexBuffer8::~VertexBuffer8()
{
    core_.reset();
    device_.Release();
}

ULONG VertexBuffer8::AddRef()
{
    return ++count_;
}

ULONG VertexBuffer8::Release()
{
    const ULONG left = dropReference(count_);
    if (left == 0)
        delete this;
    return left;
}

HRESULT VertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    return core_->lock(offset, size, reinterpret_cast<void**>(data), flags);
}

HRESULT VertexBuffer8::Unlock()
{
    return core_->unlock();
}

IndexBuffer8::IndexBuffer8(Device8& device, std::unique_ptr<d3dgl::Buffer> buffer)
    : device_(device), core_(std::move(buffer))
{
    core_->owner = this;
    device_.AddRef();
}

IndexBuffer8::~IndexBuffer8()
{
    core_.reset();
    device_.Release();
}

ULONG IndexBuffer8::AddRef()
{
    return ++count_;
}

ULONG IndexBuffer8::Release()
{
    const ULONG left = dropReference(count_);
    if (left == 0)
        delete this;
    return left;
}

HRESULT IndexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    return core_->lock(offset, size, reinterpret_cast<void**>(data), flags);
}

HRESULT IndexBuffer8::Unlock()
{
    return core_->unlock();
}

} // namespace platform::d3d8
