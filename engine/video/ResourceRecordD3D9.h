// What every driver-side resource record of the Direct3D 9 drivers shares.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace velmara::video {

// Pairs an engine object with its Direct3D 9 object. The record holds one
// reference on the engine object and one on the device, so neither goes
// away while the record lives; the Direct3D object is null when its
// creation failed, and every user of a record must allow for that.
template <class EngineObject, class D3DObject>
class ResourceRecordD3D9 {
public:
    ResourceRecordD3D9(EngineObject* object, platform::IDirect3DDevice9* device)
        : m_object(object), m_device(device)
    {
        m_object->addRef();
        m_device->AddRef();
    }

    ~ResourceRecordD3D9()
    {
        if (m_d3dObject)
            m_d3dObject->Release();
        m_device->Release();
        // Last: this may delete the engine object.
        m_object->release();
    }

    ResourceRecordD3D9(const ResourceRecordD3D9&) = delete;
    ResourceRecordD3D9& operator=(const ResourceRecordD3D9&) = delete;

    EngineObject* object() const { return m_object; }
    D3DObject* d3dObject() const { return m_d3dObject; }
    platform::IDirect3DDevice9* device() const { return m_device; }

protected:
    EngineObject* m_object;
    D3DObject* m_d3dObject = nullptr;
    platform::IDirect3DDevice9* m_device;
};

} // namespace velmara::video
