// The level's scenario script: event names and their kinds.
#pragma once

#include <cstdint>

namespace ruvo {

class Scenario {
public:
    // "level_start" 1 ... "all_places_builded" 9; any other name 0.
    static uint32_t parseEvent(const char* name);
};

} // namespace ruvo
