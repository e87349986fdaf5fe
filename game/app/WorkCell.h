// A standing place of a worker at a map object, and the fixed-capacity
// lists in which the balance data keeps an object kind's places.
#pragma once

#include "engine/core/Vector2.h"
#include "game/app/StringTable.h"

#include <cstdint>

namespace ruvo {

struct WorkCell {
    IntPoint shift{0, 0};                  // column and row from the object's reference cell
    velmara::Vector2 internalShift{0, 0};  // standing point inside that cell
    IntPoint direction{0, 0};              // facing step of a worker standing there
    uint32_t priority = 1;                 // the point's "priority" plus 1
    uint32_t gridIndex = 0;                // linear cell, 468 outside the map; set by the object
};

// Points beyond the capacity are not kept.
template <unsigned Capacity>
struct WorkCellList {
    static constexpr unsigned kCapacity = Capacity;

    WorkCell points[Capacity];
    uint32_t count;

    bool append(const WorkCell& cell)
    {
        if (count >= Capacity)
            return false;
        points[count++] = cell;
        return true;
    }
};

} // namespace ruvo
