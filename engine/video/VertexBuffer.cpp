// Vertex buffers: memory copy, locking and the dirty range.
#include "engine/video/VertexBuffer.h"

#include <algorithm>
#include <new>

namespace velmara::video {

VertexBuffer::VertexBuffer(uint32_t vertexCount, bool dynamic)
    : m_vertexCount(vertexCount), m_dynamic(dynamic ? 1 : 0), m_data(nullptr)
{
    // Handles and ranges are 32-bit signed, so counts beyond that are refused.
    if (vertexCount > 0 && vertexCount <= static_cast<uint32_t>(INT32_MAX))
        m_data = new (std::nothrow) Vertex[vertexCount];
    // With no memory the count is 0, so lock finds every first out of range and returns null.
    if (!m_data)
        m_vertexCount = 0;
}

VertexBuffer::~VertexBuffer()
{
    delete[] m_data;
}

Vertex* VertexBuffer::lock(uint32_t first, uint32_t count)
{
    if (first >= m_vertexCount)
        return nullptr;
    // first is below the count here, so m_vertexCount - first cannot wrap; e.g. 10 vertices, first
    // 4, count 0 locks vertices 4..9.
    if (count == 0)
        count = m_vertexCount - first;
    if (count > m_vertexCount - first)
        return nullptr;
    m_locked = m_data + first;
    m_lockedSize = count * m_stride;
    const auto lockedFirst = static_cast<int32_t>(first);
    // Both casts fit, as the constructor keeps the count at or below INT32_MAX; lock(2, 3) then
    // lock(8, 2) leaves the dirty range 2..10.
    const auto lockedEnd = static_cast<int32_t>(first + count);
    m_dirtyFirst = std::min(m_dirtyFirst, lockedFirst);
    m_dirtyLast = std::max(m_dirtyLast, lockedEnd);
    return m_locked;
}

void VertexBuffer::unlock()
{
    m_locked = nullptr;
    m_lockedSize = 0;
}

void VertexBuffer::clearDirtyRange()
{
    // First above last marks the range empty, and the next lock's min and max then take that
    // lock's own bounds.
    m_dirtyFirst = kCleanFirst;
    m_dirtyLast = kCleanLast;
}

} // namespace velmara::video
