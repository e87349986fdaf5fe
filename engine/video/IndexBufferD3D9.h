// The Direct3D 9 copy of an engine index buffer.
#pragma once

#include "engine/video/IndexBuffer.h"
#include "engine/video/ResourceRecordD3D9.h"

namespace velmara::video {

class IndexBufferD3D9 : public ResourceRecordD3D9<IndexBuffer, platform::IDirect3DIndexBuffer9> {
public:
    // Creates the device buffer of 16-bit indices, write-only in the default
    // pool (dynamic when the engine buffer is), and uploads every index.
    IndexBufferD3D9(IndexBuffer* buffer, platform::IDirect3DDevice9* device);

    // Copies the dirty range into the device buffer and empties it; a failed
    // lock, or a buffer that could not be created, leaves the range dirty.
    void upload();
};

} // namespace velmara::video
