// Render targets.
#include "engine/video/RenderTarget.h"

namespace velmara::video {

// Both size entries are read before updateTexelSize runs, so the texel size comes from this width
// and height, at one level of X8R8G8B8.
RenderTarget::RenderTarget(const int32_t* size)
{
    m_info.width = size[0];
    m_info.height = size[1];
    m_info.levels = 1;
    m_info.format = Format::X8R8G8B8;
    updateTexelSize();
}

RenderTarget::~RenderTarget() = default;

const char* RenderTarget::getName()
{
    if (m_name.empty())
        return "RenderTarget - name undefined.";
    return m_name.c_str();
}

// Nothing is loaded: the contents come only from drawing into the target.
void RenderTarget::reload(LockedLevels*) {}

} // namespace velmara::video
