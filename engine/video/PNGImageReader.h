// PNG images through libpng: grey, grey with alpha, RGB and RGBA of up to
// 8 bits a sample.
#pragma once

#include "engine/video/IImageReader.h"

namespace velmara::video {

class PNGImageReader : public IImageReader
{
public:
    PNGImageReader();

    bool open(filesystem::File* file, ImageInfo& info) override;
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override;
};

} // namespace velmara::video
