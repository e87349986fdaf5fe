// A grid of map cells drawn through one texture: a lattice of three
// vertices a cell side over the cells, with the quads between them in an
// index buffer, both registered with the video driver.
#pragma once

#include <cstdint>

namespace velmara::video {
class IndexBuffer;
class TextureAtlas;
class VertexBuffer;
struct Vertex;
}

namespace ruvo {

class AreaMask {
public:
    // Lattice steps per cell side.
    static constexpr uint32_t kStepsPerCell = 3;

    AreaMask() = default;
    ~AreaMask() { release(); }
    AreaMask(const AreaMask&) = delete;
    AreaMask& operator=(const AreaMask&) = delete;

    // The lattice over cellColumns x cellRows cells and the texture of that
    // name. False when the buffers cannot be had; a texture that does not
    // load leaves the mask without a picture (nothing is drawn).
    bool init(uint32_t cellColumns, uint32_t cellRows, const char* textureName);
    // Frees the texture and both buffers.
    void release();
    // Nothing without the texture or the buffers.
    void draw() const;

    // Every vertex, row by row, for a writer that changes them; null
    // without a vertex buffer. unlock leaves the change for the driver.
    velmara::video::Vertex* lock();
    void unlock();

    // Vertices across and down; 0 without a vertex buffer.
    uint32_t columns() const { return m_vertices != nullptr ? m_columns : 0; }
    uint32_t rows() const { return m_vertices != nullptr ? m_rows : 0; }
    velmara::video::TextureAtlas* texture() const { return m_texture; }
    const velmara::video::VertexBuffer* vertexBuffer() const { return m_vertices; }

private:
    // Two triangles a quad, in the lattice's row order.
    void fillIndices();

    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    velmara::video::TextureAtlas* m_texture = nullptr;
    velmara::video::VertexBuffer* m_vertices = nullptr;
    velmara::video::IndexBuffer* m_indices = nullptr;
};

} // namespace ruvo
