// The size and pixel format of an image, as a reader finds them in a file.
#pragma once

#include "engine/video/IDriver.h"

#include <cstdint>

namespace velmara::video {

// The first fields of every texture: readers fill them in the texture itself.
struct ImageInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t levels = 0;  // mip levels to create
    Format format = Format::NoFormat;
};

} // namespace velmara::video
