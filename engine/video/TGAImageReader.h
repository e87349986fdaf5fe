// Truevision TGA images: uncompressed and run-length encoded, 8, 16, 24 or
// 32 bits per pixel, either row order.
#pragma once

#include "engine/video/IImageReader.h"

namespace velmara::video {

class TGAImageReader : public IImageReader
{
public:
    TGAImageReader();

    bool open(filesystem::File* file, ImageInfo& info) override;
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override;
};

} // namespace velmara::video
