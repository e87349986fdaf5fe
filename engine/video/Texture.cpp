// Texel sizes of textures.
#include "engine/video/Texture.h"

#include "engine/video/Video.h"

namespace velmara::video {

Texture::Texture() = default;

Texture::~Texture()
{
    forgetBoundTexture(this);
}

void Texture::updateTexelSize()
{
    if (m_info.width > 0 && m_info.height > 0) {
        m_texelWidth = 1.0f / static_cast<float>(m_info.width);
        m_texelHeight = 1.0f / static_cast<float>(m_info.height);
    }
    m_halfTexelX = 0.5f * m_texelWidth;
    m_halfTexelY = 0.5f * m_texelHeight;
}

} // namespace velmara::video
