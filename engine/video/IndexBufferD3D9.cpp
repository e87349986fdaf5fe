// The Direct3D 9 copy of an engine index buffer.
#include "engine/video/IndexBufferD3D9.h"

#include <cstring>

namespace velmara::video {

IndexBufferD3D9::IndexBufferD3D9(IndexBuffer* buffer, platform::IDirect3DDevice9* device)
    : ResourceRecordD3D9(buffer, device)
{
    platform::DWORD usage = platform::D3DUSAGE_WRITEONLY;
    if (buffer->isDynamic())
        usage |= platform::D3DUSAGE_DYNAMIC;
    const platform::HRESULT result =
        device->CreateIndexBuffer(2 * buffer->indexCount(), usage, platform::D3DFMT_INDEX16,
                                  platform::D3DPOOL_DEFAULT, &m_d3dObject, nullptr);
    // A failed creation leaves a null device buffer, on which upload does nothing, so the engine
    // buffer stays dirty.
    if (result < 0 || !m_d3dObject) {
        m_d3dObject = nullptr;
        return;
    }
    // Marking every index dirty makes the first upload copy the whole buffer.
    buffer->markDirty(0, buffer->indexCount());
    upload();
}

void IndexBufferD3D9::upload()
{
    IndexBuffer* buffer = m_object;
    if (!m_d3dObject || !buffer->isDirty())
        return;
    const auto first = static_cast<uint32_t>(buffer->dirtyFirst());
    const auto last = static_cast<uint32_t>(buffer->dirtyLast());
    // Index ranges become byte ranges at two bytes per index: dirty 10 to 15 locks 10 bytes from
    // byte 20 and copies them from the same offset of the engine copy.
    const uint32_t offset = first * 2;
    const uint32_t size = (last - first) * 2;
    void* bits = nullptr;
    const platform::DWORD flags = buffer->isDynamic() ? platform::D3DLOCK_DISCARD : 0;
    if (m_d3dObject->Lock(offset, size, &bits, flags) < 0 || !bits)
        return;
    std::memcpy(bits, reinterpret_cast<const uint8_t*>(buffer->data()) + offset, size);
    m_d3dObject->Unlock();
    // Emptied only after a successful copy, so a failed lock keeps the range for the next upload.
    buffer->clearDirtyRange();
}

} // namespace velmara::video
