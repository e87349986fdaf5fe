// The lists of level and comics files that exist, in ascending file number.
#pragma once

#include "engine/core/String.h"

#include <cstdint>

namespace ruvo {

struct FileList {
    static constexpr unsigned kCapacity = 128;

    velmara::String entries[kCapacity];
    uint32_t count = 0;
};

extern FileList g_levelList;
extern FileList g_comicsList;

} // namespace ruvo
