// Texel sizes and alpha masks of textures.
#include "engine/video/Texture.h"

#include "engine/video/Video.h"

namespace velmara::video {

Texture::Texture() = default;

Texture::~Texture()
{
    forgetBoundTexture(this);
}

const AlphaMask* Texture::alphaMask()
{
    // The read flag is set first, so a failed read is never repeated.
    if (m_wantsAlphaMask && !m_alphaMaskRead) {
        m_alphaMaskRead = true;
        readAlphaMask();
    }
    return m_alphaMask.empty() ? nullptr : &m_alphaMask;
}

void Texture::updateTexelSize()
{
    // A side of 0 keeps the previous texel sizes.
    if (m_info.width > 0 && m_info.height > 0) {
        m_texelWidth = 1.0f / static_cast<float>(m_info.width);
        m_texelHeight = 1.0f / static_cast<float>(m_info.height);
    }
    m_halfTexelX = 0.5f * m_texelWidth;
    m_halfTexelY = 0.5f * m_texelHeight;
}

} // namespace velmara::video
