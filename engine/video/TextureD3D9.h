// The Direct3D 9 copy of an engine texture, and its upload.
#pragma once

#include "engine/video/ResourceRecordD3D9.h"
#include "engine/video/Texture.h"

namespace velmara::video {

// Whether the current Direct3D device can lock default-pool textures
// (D3DCAPS2_DYNAMICTEXTURES); written when the device capabilities are read.
extern bool g_dynamicTexturesSupported;

class TextureD3D9 : public ResourceRecordD3D9<Texture, platform::IDirect3DTexture9> {
public:
    // Creates the device texture in the default pool, dynamic when the
    // device allows it, and uploads the pixels at once.
    TextureD3D9(Texture* texture, platform::IDirect3DDevice9* device);

    // Has the texture write its pixels into the device texture: one-level
    // textures through their locked levels (or system-memory surfaces
    // without dynamic textures), deeper ones through a system-memory
    // texture. The dirty flag is cleared only when every level was written
    // and reached the device, so a failed upload is tried again at the next
    // bind; nothing happens while the device texture could not be created.
    void upload();

private:
    bool uploadLockedLevels();
    bool uploadThroughSurfaces();
    bool uploadThroughTexture();
};

} // namespace velmara::video
