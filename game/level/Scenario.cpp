#include "game/level/Scenario.h"

#include <cstring>

namespace ruvo {

uint32_t Scenario::parseEvent(const char* name)
{
    static const char* const kNames[] = {"level_start",        "dialog_close", "worker_start_work",
                                         "worker_finish_work", "drop_spawn",   "drop_taken",
                                         "construct_new_object", "resources_increase", "all_places_builded"};
    if (name == nullptr)
        return 0;
    for (uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace ruvo
