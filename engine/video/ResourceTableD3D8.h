// The Direct3D 8 driver's registration tables: fixed-capacity arrays of
// (engine object, device object) pairs in which an engine object's handle
// is its index.
#pragma once

#include "engine/video/VideoObject.h"
#include "platform/d3d8/d3d8.h"

#include <cstdint>

namespace velmara::video {

// One registered object: the engine object and the device object made for
// it, holding a reference to each and one to the device.
template <class Engine, class Device>
struct ResourceD3D8 {
    Engine* object = nullptr;
    Device* resource = nullptr;
    platform::d3d8::IDirect3DDevice8* device = nullptr;

    // Takes over the device object's reference.
    void attach(Engine* engineObject, Device* deviceObject, platform::d3d8::IDirect3DDevice8* owner)
    {
        engineObject->addRef();
        object = engineObject;
        resource = deviceObject;
        owner->AddRef();
        device = owner;
    }

    // Lets go of the device object and the device before the engine object,
    // whose last reference may be this one.
    void destroy()
    {
        if (resource != nullptr)
            resource->Release();
        if (device != nullptr)
            device->Release();
        Engine* engineObject = object;
        object = nullptr;
        resource = nullptr;
        device = nullptr;
        if (engineObject != nullptr)
            engineObject->release();
    }
};

template <class Engine, class Device, uint32_t Capacity>
class ResourceTableD3D8 {
public:
    using Entry = ResourceD3D8<Engine, Device>;
    static constexpr uint32_t kCapacity = Capacity;

    uint32_t count() const { return m_count; }
    bool isFull() const { return m_count >= Capacity; }
    Entry& at(uint32_t index) { return m_entries[index]; }

    // The object's index, correcting a stale handle; -1 when it is not in
    // the table.
    int32_t find(Engine* object)
    {
        if (object == nullptr || object->handle() == VideoObject::kUnregistered)
            return -1;
        const int32_t handle = object->handle();
        if (handle >= 0 && static_cast<uint32_t>(handle) < m_count && m_entries[handle].object == object)
            return handle;
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_entries[i].object == object) {
                object->setHandle(static_cast<int32_t>(i));
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // Enters the pair and sets the object's handle; false when full.
    bool add(Engine* object, Device* resource, platform::d3d8::IDirect3DDevice8* device)
    {
        if (isFull())
            return false;
        m_entries[m_count].attach(object, resource, device);
        object->setHandle(static_cast<int32_t>(m_count));
        ++m_count;
        return true;
    }

    // The object's handle becomes -1, the last pair moves into its place,
    // and only then is the removed pair let go of: its engine object may
    // be deleted by that.
    void remove(uint32_t index)
    {
        Entry removed = m_entries[index];
        removed.object->setHandle(VideoObject::kUnregistered);
        const uint32_t last = m_count - 1;
        if (index != last) {
            m_entries[index] = m_entries[last];
            m_entries[index].object->setHandle(static_cast<int32_t>(index));
        }
        m_entries[last] = Entry{};
        --m_count;
        removed.destroy();
    }

private:
    Entry m_entries[Capacity];
    uint32_t m_count = 0;
};

} // namespace velmara::video
