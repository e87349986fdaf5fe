// A read-back screen written as an RGB PNG beside the build, for a person
// to look at what a test drew.
#pragma once

#include "platform/d3dgl/Testing.h"
#include "tests/support/ImageWriters.h"

#include <cstdio>
#include <string>

namespace velmara::test {

inline void writeShot(const platform::d3dgl::testing::Pixels& pixels, const std::string& path)
{
    Bytes rgb(size_t(pixels.width) * pixels.height * 3);
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        rgb[i * 3] = uint8_t(pixels.argb[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(pixels.argb[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(pixels.argb[i]);
    }
    const Bytes png = writePng(int(pixels.width), int(pixels.height), rgb, pngOptions(2));
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }
}

} // namespace velmara::test
