// Index buffers: memory copy and the dirty range.
#include "engine/video/IndexBuffer.h"

#include <algorithm>
#include <new>

namespace velmara::video {

IndexBuffer::IndexBuffer(uint32_t indexCount) : m_indexCount(indexCount), m_data(nullptr)
{
    // Counts above INT32_MAX are refused so that indices fit the int32 dirty bounds; any failure
    // leaves 0 indices.
    if (indexCount > 0 && indexCount <= static_cast<uint32_t>(INT32_MAX))
        m_data = new (std::nothrow) uint16_t[indexCount];
    if (!m_data)
        m_indexCount = 0;
}

IndexBuffer::~IndexBuffer()
{
    delete[] m_data;
}

bool IndexBuffer::markDirty(uint32_t first, uint32_t count)
{
    // The subtraction keeps first + count from wrapping. Example: markDirty(10, 5) on a clean
    // buffer gives 10 and 15, end exclusive.
    if (first >= m_indexCount || count > m_indexCount - first)
        return false;
    m_dirtyFirst = std::min(m_dirtyFirst, static_cast<int32_t>(first));
    m_dirtyLast = std::max(m_dirtyLast, static_cast<int32_t>(first + count));
    return true;
}

void IndexBuffer::clearDirtyRange()
{
    m_dirtyFirst = kCleanFirst;
    m_dirtyLast = kCleanLast;
}

} // namespace velmara::video
