// The Direct3D 9 texture that a render target is drawn into.
#pragma once

#include "engine/video/RenderTarget.h"
#include "engine/video/ResourceRecordD3D9.h"

namespace velmara::video {

// One level with render-target usage in the default pool; nothing is
// uploaded, and its contents do not survive a device reset.
class RenderTargetD3D9 : public ResourceRecordD3D9<RenderTarget, platform::IDirect3DTexture9> {
public:
    RenderTargetD3D9(RenderTarget* target, platform::IDirect3DDevice9* device);
};

} // namespace velmara::video
