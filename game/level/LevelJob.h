// One queued order of the player: the object to work on, the action and the
// work cell its worker will stand on. Units copy the record of the job they
// take.
#pragma once

#include <cstdint>

namespace ruvo {

class LevelObject;

struct LevelJob {
    // Counted: whoever holds the record (the queue, a unit) holds one
    // reference while it does.
    LevelObject* target = nullptr;
    uint32_t actionBit = 0;
    // The work cell's 1-based priority.
    uint32_t priority = 0;

    // Becomes a copy of the other job, with a reference of its own to the
    // other's target; the old target is released.
    void assign(const LevelJob& other);
    // Releases the target and zeroes the record.
    void clear();
    // One more reference to the target, for a copy taken by hand.
    void addRef() const;
};

} // namespace ruvo
