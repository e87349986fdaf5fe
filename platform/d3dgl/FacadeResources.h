// The resource faces both Direct3D facades hand out over the core's
// surfaces, textures and buffers, each counted by references and holding
// one on its device. A texture's level surfaces share the texture's count;
// the device's own back buffer and depth surface are counted by the device,
// which they keep alive while anyone holds them.
//
// Each facade derives its final classes from these templates with its own
// interfaces; the device and texture are reached through their interfaces
// only, so the facade's concrete classes may still be incomplete here.
#pragma once

#include "platform/d3dgl/Buffer.h"
#include "platform/d3dgl/References.h"
#include "platform/d3dgl/Surface.h"
#include "platform/d3dgl/Texture.h"
#include "platform/d3dgl/Values.h"

#include <memory>
#include <vector>

namespace platform::d3dgl {

template <class Interface, class DeviceInterface, class ContainerInterface>
class FacadeSurface : public Interface {
public:
    // A surface of its own (depth-stencil, image or system-memory surface).
    FacadeSurface(DeviceInterface& device, std::unique_ptr<Surface> surface)
        : holder_(Holder::Self), device_(&device), owned_(std::move(surface)), core_(owned_.get()), count_(1)
    {
        core_->owner = this;
        device_->AddRef();
    }

    // A level of a texture.
    FacadeSurface(ContainerInterface& container, Surface& level)
        : holder_(Holder::Texture), container_(&container), core_(&level), count_(0)
    {
        core_->owner = this;
    }

    // One of the device's own surfaces.
    FacadeSurface(DeviceInterface& owner, Surface& surface)
        : holder_(Holder::Device), device_(&owner), core_(&surface), count_(0)
    {
        core_->owner = this;
    }

    ~FacadeSurface() override
    {
        core_->owner = nullptr;
        owned_.reset();
        if (holder_ == Holder::Self)
            device_->Release();
    }

    FacadeSurface(const FacadeSurface&) = delete;
    FacadeSurface& operator=(const FacadeSurface&) = delete;

    ULONG AddRef() override
    {
        if (holder_ == Holder::Texture)
            return container_->AddRef();
        // The device's own surfaces keep the device while held from outside.
        if (holder_ == Holder::Device && count_ == 0)
            device_->AddRef();
        return ++count_;
    }

    ULONG Release() override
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

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override
    {
        if (desc == nullptr)
            return D3DERR_INVALIDCALL;
        core_->describe(desc);
        return D3D_OK;
    }

    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return core_->lockRect(locked, rect, flags);
    }

    HRESULT UnlockRect() override
    {
        return core_->unlockRect();
    }

    Surface& core() { return *core_; }
    // Outside references to one of the device's own surfaces.
    ULONG references() const { return count_; }

private:
    enum class Holder { Self, Texture, Device };
    Holder holder_;
    DeviceInterface* device_ = nullptr;
    ContainerInterface* container_ = nullptr;
    std::unique_ptr<Surface> owned_;
    Surface* core_;
    ULONG count_;
};

// LevelFace is the facade's final surface class, made from the texture (as
// its Interface) and one of the core texture's levels.
template <class Interface, class LevelInterface, class LevelFace, class DeviceInterface>
class FacadeTexture : public Interface {
public:
    FacadeTexture(DeviceInterface& device, std::unique_ptr<Texture> texture)
        : device_(device), core_(std::move(texture))
    {
        core_->owner = this;
        for (UINT i = 0; i < core_->levelCount(); ++i)
            levels_.push_back(std::make_unique<LevelFace>(static_cast<Interface&>(*this), *core_->level(i)));
        device_.AddRef();
    }

    ~FacadeTexture() override
    {
        levels_.clear();
        core_.reset();
        device_.Release();
    }

    FacadeTexture(const FacadeTexture&) = delete;
    FacadeTexture& operator=(const FacadeTexture&) = delete;

    ULONG AddRef() override
    {
        return ++count_;
    }

    ULONG Release() override
    {
        return releaseReference(this, count_);
    }

    DWORD GetLevelCount() override
    {
        return core_->levelCount();
    }

    HRESULT GetSurfaceLevel(UINT level, LevelInterface** surface) override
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

    Texture& core() { return *core_; }

protected:
    // The face of a level; null past the last level.
    LevelFace* levelFace(UINT level) { return level < levels_.size() ? levels_[level].get() : nullptr; }

private:
    DeviceInterface& device_;
    std::unique_ptr<Texture> core_;
    std::vector<std::unique_ptr<LevelFace>> levels_;
    ULONG count_ = 1;
};

// A vertex or index buffer. Data is what the facade's Lock hands out a
// pointer to (void or BYTE); the core's lock takes void**.
template <class Interface, class Data, class DeviceInterface>
class FacadeBuffer : public Interface {
public:
    FacadeBuffer(DeviceInterface& device, std::unique_ptr<Buffer> buffer)
        : device_(device), core_(std::move(buffer))
    {
        core_->owner = this;
        device_.AddRef();
    }

    ~FacadeBuffer() override
    {
        core_.reset();
        device_.Release();
    }

    FacadeBuffer(const FacadeBuffer&) = delete;
    FacadeBuffer& operator=(const FacadeBuffer&) = delete;

    ULONG AddRef() override
    {
        return ++count_;
    }

    ULONG Release() override
    {
        return releaseReference(this, count_);
    }

    HRESULT Lock(UINT offset, UINT size, Data** data, DWORD flags) override
    {
        return core_->lock(offset, size, reinterpret_cast<void**>(data), flags);
    }

    HRESULT Unlock() override
    {
        return core_->unlock();
    }

    Buffer& core() { return *core_; }

private:
    DeviceInterface& device_;
    std::unique_ptr<Buffer> core_;
    ULONG count_ = 1;
};

} // namespace platform::d3dgl
