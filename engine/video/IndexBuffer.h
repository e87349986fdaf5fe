// A buffer of 16-bit indices with a memory copy that a driver uploads.
#pragma once

#include "engine/video/VideoObject.h"

#include <climits>
#include <cstdint>

namespace velmara::video {

// Its owner writes the indices and marks the range it changed.
class IndexBuffer : public VideoObject {
public:
    static constexpr int32_t kCleanFirst = INT32_MAX;
    static constexpr int32_t kCleanLast = INT32_MIN;

    // A buffer whose memory cannot be had holds 0 indices.
    explicit IndexBuffer(uint32_t indexCount);
    ~IndexBuffer() override;

    uint32_t indexCount() const { return m_indexCount; }
    bool isDynamic() const { return m_dynamic != 0; }

    // Widens the dirty range by indices first .. first + count - 1; false,
    // with nothing changed, when that range is not inside the buffer.
    bool markDirty(uint32_t first, uint32_t count);
    int32_t dirtyFirst() const { return m_dirtyFirst; }
    int32_t dirtyLast() const { return m_dirtyLast; }
    bool isDirty() const { return m_dirtyFirst < m_dirtyLast; }
    void clearDirtyRange();

    uint16_t* data() { return m_data; }
    const uint16_t* data() const { return m_data; }

private:
    uint32_t m_indexCount;
    uint8_t m_dynamic = 0;
    int32_t m_dirtyFirst = kCleanFirst;
    int32_t m_dirtyLast = kCleanLast;
    uint16_t* m_data;
};

} // namespace velmara::video
