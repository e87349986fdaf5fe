// The Direct3D 9 copy of an engine vertex buffer.
#pragma once

#include "engine/video/ResourceRecordD3D9.h"
#include "engine/video/VertexBuffer.h"

namespace velmara::video {

class VertexBufferD3D9 : public ResourceRecordD3D9<VertexBuffer, platform::IDirect3DVertexBuffer9> {
public:
    // Creates the device buffer, write-only in the default pool (dynamic when
    // the engine buffer is), and uploads the whole memory copy into it.
    VertexBufferD3D9(VertexBuffer* buffer, platform::IDirect3DDevice9* device);

    // Copies the dirty range of the memory copy into the device buffer and
    // empties the range; a failed lock, or a buffer that could not be
    // created, leaves the range dirty.
    void upload();
};

} // namespace velmara::video
