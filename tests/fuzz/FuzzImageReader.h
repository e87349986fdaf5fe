// Runs one image reader over fuzz bytes: open, then read into levels sized
// exactly for what the header announced, so any write past them shows.
#pragma once

#include "engine/video/IImageReader.h"
#include "tests/support/MemoryFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmara::test {

inline void fuzzImageReader(video::IImageReader& reader, const char* name, const uint8_t* data, size_t size)
{
    MemoryFile file(name, data, size);
    file.open();
    video::ImageInfo info;
    if (!reader.open(&file, info))
        return;
    // Large images are valid but only slow the search down.
    if (int64_t(info.width) * info.height > (1 << 22))
        return;
    const bool blocks = info.format >= video::Format::S3TC1 && info.format <= video::Format::S3TC5;
    const uint32_t count = std::min<uint32_t>(info.levels, video::LockedLevels::kMaxEntries);
    std::vector<std::vector<uint8_t>> memory(count);
    video::LockedLevels::Entry entries[video::LockedLevels::kMaxEntries] = {};
    for (uint32_t l = 0; l < count; ++l) {
        const uint32_t w = std::max(1u, uint32_t(info.width) >> l);
        const uint32_t h = std::max(1u, uint32_t(info.height) >> l);
        const uint32_t pitch = blocks ? (w + 3) / 4 * (info.format == video::Format::S3TC1 ? 8 : 16)
                                      : video::formatBytesPerPixel(info.format) * w;
        const uint32_t rows = blocks ? (h + 3) / 4 : h;
        memory[l].resize(size_t(pitch) * rows + (pitch == 0));
        entries[l] = {memory[l].data(), pitch, l};
    }
    reader.read(&file, info, entries, count);
}

} // namespace velmara::test
