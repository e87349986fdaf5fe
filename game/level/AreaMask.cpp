// The area mask's buffers, their registration with the driver and drawing.
#include "game/level/AreaMask.h"

#include "engine/video/IRender2D.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/Mesh.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"
#include "engine/video/Video.h"

#include <new>

namespace ruvo {

namespace video = velmara::video;

bool AreaMask::init(uint32_t cellColumns, uint32_t cellRows, const char* textureName)
{
    // Releasing first lets init run again on a live mask without leaving the old buffers
    // registered.
    release();
    // Three steps per cell side plus one closing vertex: 10 x 8 cells give 31 x 25 = 775 vertices
    // and 6 x 30 x 24 = 4320 indices.
    m_columns = kStepsPerCell * cellColumns + 1;
    // For the limit, 85 x 85 cells give 256 x 256 = 65536 vertices and pass, while 86 x 86 give
    // 259 x 259 and fail. After a failure these sizes stay set, but columns and rows report 0
    // because there is no vertex buffer.
    m_rows = kStepsPerCell * cellRows + 1;
    // 16-bit indices reach every vertex of the lattice.
    if (cellColumns == 0 || cellRows == 0 || m_columns * m_rows > 65536)
        return false;
    m_vertices = new (std::nothrow) video::VertexBuffer(m_columns * m_rows, true);
    m_indices = new (std::nothrow) video::IndexBuffer(6 * (m_columns - 1) * (m_rows - 1));
    // A buffer that came out with no storage counts as a failure, and both buffers are released
    // together.
    if (m_vertices == nullptr || m_indices == nullptr || m_vertices->vertexCount() == 0 ||
        m_indices->indexCount() == 0) {
        release();
        return false;
    }
    fillIndices();
    video::registerVertexBuffer(m_vertices);
    video::registerIndexBuffer(m_indices);
    m_texture = video::loadAtlas(textureName);
    return true;
}

void AreaMask::fillIndices()
{
    uint16_t* index = m_indices->data();
    for (uint32_t j = 0; j + 1 < m_rows; ++j) {
        for (uint32_t i = 0; i + 1 < m_columns; ++i) {
            // Index of the vertex at quad corner di, dj. At 31 columns, the first quad's triangles
            // are 0, 1, 31 and 1, 32, 31.
            const auto at = [&](uint32_t di, uint32_t dj) { return uint16_t((j + dj) * m_columns + i + di); };
            // Both wound as the renderer keeps them (clockwise on screen).
            *index++ = at(0, 0);
            *index++ = at(1, 0);
            *index++ = at(0, 1);
            *index++ = at(1, 0);
            *index++ = at(1, 1);
            *index++ = at(0, 1);
        }
    }
    // The whole index range is marked for the driver to take up.
    m_indices->markDirty(0, m_indices->indexCount());
}

void AreaMask::release()
{
    delete m_texture;
    m_texture = nullptr;
    if (m_vertices != nullptr) {
        // The buffer is unregistered from the driver before it is released.
        video::unregisterVertexBuffer(m_vertices);
        m_vertices->release();
        m_vertices = nullptr;
    }
    if (m_indices != nullptr) {
        video::unregisterIndexBuffer(m_indices);
        m_indices->release();
        m_indices = nullptr;
    }
}

void AreaMask::draw() const
{
    if (m_texture == nullptr || m_vertices == nullptr || m_indices == nullptr || video::g_render2D == nullptr)
        return;
    // The renderer binds a mesh's texture as it is; the driver must hold it.
    video::Texture* picture = m_texture->texture();
    if (picture != nullptr && !video::isTextureRegistered(picture))
        video::registerTexture(picture);
    // The picture repeats across the lattice.
    const auto wrap = static_cast<uint32_t>(video::TextureAddress::Wrap);
    video::setSamplerState(0, video::SamplerState::AddressU, wrap);
    video::setSamplerState(0, video::SamplerState::AddressV, wrap);
    // Texture, vertices and indices together form one mesh drawn in a single call.
    video::g_render2D->drawMesh(video::Mesh{m_texture, m_vertices, m_indices});
}

video::Vertex* AreaMask::lock()
{
    return m_vertices != nullptr ? m_vertices->lock(0, 0) : nullptr;
}

void AreaMask::unlock()
{
    if (m_vertices != nullptr)
        m_vertices->unlock();
}

} // namespace ruvo
