// The mip levels of a device texture that a driver has locked for filling.
#pragma once

#include <cstdint>

namespace velmara::video {

struct LockedLevels {
    static constexpr uint32_t kMaxEntries = 13;

    struct Entry {
        uint8_t* bits;   // first byte of the locked level
        uint32_t pitch;  // bytes per row
        uint32_t level;  // mip level index
    };

    Entry entries[kMaxEntries];
    uint32_t count;  // entries in use, in ascending level order
};

} // namespace velmara::video
