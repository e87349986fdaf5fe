// The work points of an object kind, in lists of fixed capacity.
#pragma once

#include "engine/core/Vector2.h"
#include "game/app/StringTable.h"

#include <cstdint>

namespace ruvo {

struct WorkCell {
    IntPoint shift;                 // cell offset from the object
    velmara::Vector2 internalShift; // offset inside the cell
    IntPoint direction;
    uint32_t priority;              // 1 for a point that names none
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
