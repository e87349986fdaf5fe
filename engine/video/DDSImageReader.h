// DirectDraw surface images: DXT1, DXT3 and DXT5 blocks and the common
// uncompressed layouts, with their mip levels.
#pragma once

#include "engine/video/IImageReader.h"

namespace velmara::video {

class DDSImageReader : public IImageReader
{
public:
    DDSImageReader();

    bool open(filesystem::File* file, ImageInfo& info) override;
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override;
};

} // namespace velmara::video
