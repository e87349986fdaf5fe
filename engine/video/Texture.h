// The base of every texture: file textures and render targets.
#pragma once

#include "engine/video/AlphaMask.h"
#include "engine/video/ImageInfo.h"
#include "engine/video/VideoObject.h"

#include <cstdint>

namespace velmara::video {

struct LockedLevels;

// A driver creates the device copy from the image information and fills
// it through reload.
class Texture : public VideoObject {
public:
    Texture();
    // Leaves the video module's record of bound textures.
    ~Texture() override;

    // The name the texture is known by (file path, target name).
    virtual const char* getName() = 0;
    // Writes the pixels into the locked levels; null when the driver has none.
    virtual void reload(LockedLevels* levels) = 0;

    // A click takes this picture where it shows: which texels are opaque
    // is kept beside it, read from the pixels as they fill the device's
    // copy, or, where no copy is filled, the first time the mask is asked
    // for.
    void wantAlphaMask() { m_wantsAlphaMask = true; }
    // Null for a picture no click takes, or whose pixels cannot be read
    // here or have no alpha.
    const AlphaMask* alphaMask();

    // Texel sizes from the size when both sides are above 0; the half
    // texels are always recomputed from the texel sizes.
    void updateTexelSize();

    ImageInfo& imageInfo() { return m_info; }
    const ImageInfo& imageInfo() const { return m_info; }
    int32_t width() const { return m_info.width; }
    int32_t height() const { return m_info.height; }
    uint32_t levels() const { return m_info.levels; }
    Format format() const { return m_info.format; }

    float texelWidth() const { return m_texelWidth; }
    float texelHeight() const { return m_texelHeight; }
    float halfTexelX() const { return m_halfTexelX; }
    float halfTexelY() const { return m_halfTexelY; }

    // While set, the video module re-binds the texture on every bind; the
    // driver clears it once its device copy is filled.
    bool isDirty() const { return m_dirty != 0; }
    void setDirty(bool dirty) { m_dirty = dirty ? 1 : 0; }

protected:
    // Decodes the pixels once more to read the mask from; false when they
    // cannot be read here.
    virtual bool readAlphaMask() { return false; }

    ImageInfo m_info;
    AlphaMask m_alphaMask;
    bool m_wantsAlphaMask = false;
    bool m_alphaMaskRead = false;  // tried, with or without a mask
    float m_texelWidth = 0.0f;
    float m_texelHeight = 0.0f;
    float m_halfTexelX = 0.0f;
    float m_halfTexelY = 0.0f;
    uint8_t m_dirty = 1;
};

} // namespace velmara::video
