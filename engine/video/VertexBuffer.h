// A buffer of engine vertices with a memory copy that a driver uploads.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/video/Vertex.h"
#include "engine/video/VideoObject.h"

#include <climits>
#include <cstdint>

namespace velmara::video {

// Writers lock a range, write through the locked pointer and unlock; the
// dirty range gathers every locked range until the driver uploads it.
class VertexBuffer : public VideoObject {
public:
    static constexpr int32_t kCleanFirst = INT32_MAX;
    static constexpr int32_t kCleanLast = INT32_MIN;

    // Byte offsets of the vertex parts; 0 for parts the format lacks.
    struct PartOffsets {
        uint32_t position;
        uint32_t normal;
        uint32_t diffuse;
        uint32_t specular;
        uint32_t blendWeights;
        uint32_t texCoords;
    };

    // A buffer whose memory cannot be had holds 0 vertices.
    VertexBuffer(uint32_t vertexCount, bool dynamic);
    ~VertexBuffer() override;

    // The vertices first .. first + count - 1 (count 0: up to the last one),
    // widening the dirty range by them; null, with nothing changed, when the
    // range does not lie inside the buffer.
    Vertex* lock(uint32_t first, uint32_t count);
    // The dirty range stays for the driver's next upload.
    void unlock();

    uint32_t vertexCount() const { return m_vertexCount; }
    uint32_t stride() const { return m_stride; }
    VertexFormat format() const { return m_format; }
    bool isDynamic() const { return m_dynamic != 0; }
    const PartOffsets& offsets() const { return m_offsets; }

    // First changed vertex and one past the last; empty when first >= last.
    int32_t dirtyFirst() const { return m_dirtyFirst; }
    int32_t dirtyLast() const { return m_dirtyLast; }
    bool isDirty() const { return m_dirtyFirst < m_dirtyLast; }
    void clearDirtyRange();

    Vertex* data() { return m_data; }
    const Vertex* data() const { return m_data; }
    Vertex* lockedVertices() { return m_locked; }
    uint32_t lockedSize() const { return m_lockedSize; }

private:
    uint32_t m_vertexCount;
    uint32_t m_stride = sizeof(Vertex);
    VertexFormat m_format = Vertex::kFormat;
    uint8_t m_dynamic;
    PartOffsets m_offsets = {0, 0, 12, 0, 0, 16};
    int32_t m_dirtyFirst = kCleanFirst;
    int32_t m_dirtyLast = kCleanLast;
    Vertex* m_data;
    Vertex* m_locked = nullptr;
    uint32_t m_lockedSize = 0;
};

} // namespace velmara::video
