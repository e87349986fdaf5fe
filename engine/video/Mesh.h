// The indexed triangle list that the 2D renderer draws from buffers its owner
// keeps (the level's ground and water).
#pragma once

namespace velmara::video {

class TextureAtlas;
class VertexBuffer;
class IndexBuffer;

// The holder's texture may be null: the mesh is then drawn in its vertex
// colours alone.
struct Mesh {
    TextureAtlas* texture;
    VertexBuffer* vertexBuffer;
    IndexBuffer* indexBuffer;
};

} // namespace velmara::video
