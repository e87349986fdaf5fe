// A texture that the device draws into.
#pragma once

#include "engine/core/String.h"
#include "engine/video/Texture.h"

namespace velmara::video {

// One level of X8R8G8B8; the device copy is drawn into, never loaded.
class RenderTarget : public Texture {
public:
    // size: width and height.
    explicit RenderTarget(const int32_t* size);
    ~RenderTarget() override;

    // The name, or "RenderTarget - name undefined." while it is empty.
    const char* getName() override;
    void reload(LockedLevels* levels) override;

    String& name() { return m_name; }

private:
    String m_name;
};

} // namespace velmara::video
