// The depth and stencil buffer that goes with a render target.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/video/VideoObject.h"

#include <cstdint>

namespace velmara::video {

// Always D16.
class DepthStencilSurface : public VideoObject {
public:
    // size: width and height.
    explicit DepthStencilSurface(const int32_t* size)
        : m_width(size[0]), m_height(size[1]) {}

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    Format format() const { return m_format; }

private:
    int32_t m_width;
    int32_t m_height;
    Format m_format = Format::D16;
};

} // namespace velmara::video
