// The Direct3D 9 copy of an engine vertex buffer.
#include "engine/video/VertexBufferD3D9.h"

#include "engine/video/D3D9Translation.h"

#include <cstring>

namespace velmara::video {

VertexBufferD3D9::VertexBufferD3D9(VertexBuffer* buffer, platform::IDirect3DDevice9* device)
    : ResourceRecordD3D9(buffer, device)
{
    platform::DWORD usage = platform::D3DUSAGE_WRITEONLY;
    if (buffer->isDynamic())
        usage |= platform::D3DUSAGE_DYNAMIC;
    // The byte size is stride times vertex count, the same layout the memory copy has, so upload
    // can copy by byte offset.
    const platform::HRESULT result =
        device->CreateVertexBuffer(buffer->stride() * buffer->vertexCount(), usage,
                                   d3d9::toD3DFVF(buffer->format()), platform::D3DPOOL_DEFAULT,
                                   &m_d3dObject, nullptr);
    // A null device object makes every later upload return at once, leaving the engine buffer's
    // dirty range untouched.
    if (result < 0 || !m_d3dObject) {
        m_d3dObject = nullptr;
        return;
    }
    // Locking with first 0 and count 0 marks every vertex dirty without writing anything, so the
    // upload below copies the whole memory copy; a 0-vertex buffer's lock returns null and leaves
    // the range clean.
    buffer->lock(0, 0);
    buffer->unlock();
    upload();
}

void VertexBufferD3D9::upload()
{
    VertexBuffer* buffer = m_object;
    if (!m_d3dObject || !buffer->isDirty())
        return;
    const uint32_t stride = buffer->stride();
    const auto first = static_cast<uint32_t>(buffer->dirtyFirst());
    const auto last = static_cast<uint32_t>(buffer->dirtyLast());
    // Vertex indices become byte offsets: stride 24 and dirty range 2..10 give offset 48 and size
    // 192.
    const uint32_t offset = first * stride;
    const uint32_t size = (last - first) * stride;
    void* bits = nullptr;
    const platform::DWORD flags = buffer->isDynamic() ? platform::D3DLOCK_DISCARD : 0;
    if (m_d3dObject->Lock(offset, size, &bits, flags) < 0 || !bits)
        return;
    // The source is offset by the same bytes, so each vertex lands at the same position in the
    // device buffer.
    std::memcpy(bits, reinterpret_cast<const uint8_t*>(buffer->data()) + offset, size);
    m_d3dObject->Unlock();
    // Cleared only after a successful lock and copy.
    buffer->clearDirtyRange();
}

} // namespace velmara::video
