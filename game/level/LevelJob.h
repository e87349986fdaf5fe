// One queued order of the player: the object to work on, the action and the
// work cell its worker will stand on.
#pragma once

#include <cstdint>

namespace ruvo {

class LevelObject;

struct LevelJob {
    // Counted: the queue holds one reference while the job waits.
    LevelObject* object = nullptr;
    uint32_t action = 0;
    // The work cell's 1-based priority.
    uint32_t priority = 0;
};

} // namespace ruvo
