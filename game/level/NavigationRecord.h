// One cell of a navigation grid: what entering it costs, the route search's
// wavefront value, and the cell's four neighbours.
#pragma once

#include <cstdint>

namespace ruvo {

struct NavigationRecord {
    static constexpr int32_t kTarget = 0x7ffffffe;
    static constexpr int32_t kWall = 0x7fffffff;
    // The neighbours' order: above, right, below, left.
    static constexpr unsigned kNeighbourCount = 4;

    // 0 blocks the cell.
    uint8_t cost = 0;
    // 0 not reached yet, kTarget, kWall, else the distance walked.
    int32_t distance = 0;
    // 1-based cell indices; 0 where the map ends.
    uint32_t neighbours[kNeighbourCount] = {};
};

} // namespace ruvo
