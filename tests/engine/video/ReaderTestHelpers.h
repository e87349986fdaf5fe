// Helpers of the image reader tests: a locked level sized exactly for its
// rows (so AddressSanitizer sees any write past it) and a one-call read.
#pragma once

#include "engine/video/IImageReader.h"
#include "tests/support/MemoryFile.h"

#include <cstdint>
#include <vector>

namespace velmara::test {

using Bytes = std::vector<uint8_t>;

struct Level
{
    Level(uint32_t pitch, uint32_t rows, uint8_t fill = 0xCD) : memory(size_t(pitch) * rows, fill)
    {
        entry.bits = memory.data();
        entry.pitch = pitch;
        entry.level = 0;
    }
    uint8_t at(uint32_t x, uint32_t y) const { return memory[size_t(y) * entry.pitch + x]; }

    Bytes memory;
    video::LockedLevels::Entry entry{};
};

struct Opened
{
    bool ok = false;
    video::ImageInfo info;
};

inline Opened openWith(video::IImageReader& reader, MemoryFile& file)
{
    Opened o;
    file.open();
    o.ok = reader.open(&file, o.info);
    return o;
}

// Opens the file and reads it into one level of exactly pitch x height
// bytes (the pitch defaults to the format's row size).
inline Level readWith(video::IImageReader& reader, MemoryFile& file, const video::ImageInfo& info,
                      uint32_t pitch = 0)
{
    if (pitch == 0)
        pitch = video::formatBytesPerPixel(info.format) * uint32_t(info.width);
    Level level(pitch, uint32_t(info.height));
    if (!file.isOpen())
        file.open();
    reader.read(&file, info, &level.entry, 1);
    return level;
}

} // namespace velmara::test
