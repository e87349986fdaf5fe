// JPEG images through the engine's own decoder.
#pragma once

#include "engine/video/IImageReader.h"

namespace velmara::video {

class JPGImageReader : public IImageReader
{
public:
    JPGImageReader();

    bool open(filesystem::File* file, ImageInfo& info) override;
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override;
};

} // namespace velmara::video
