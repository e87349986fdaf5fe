// WebP images through libwebp, lossy or lossless, with or without alpha.
#pragma once

#include "engine/video/IImageReader.h"

namespace velmara::video {

class WEBPImageReader : public IImageReader
{
public:
    WEBPImageReader();

    bool open(filesystem::File* file, ImageInfo& info) override;
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override;
};

} // namespace velmara::video
