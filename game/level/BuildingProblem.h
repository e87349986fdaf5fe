// A production building's problem (drought, flood, freezing) while it lasts.
#pragma once

#include <cstdint>

namespace ruvo {

enum BuildingProblemKind : uint32_t {
    kProblemNone = 0,
    kProblemDrought = 1,
    kProblemFlood = 2,
    kProblemFreezing = 3,
};

class BuildingProblem {
public:
    explicit BuildingProblem(uint32_t kind_ = kProblemNone, uint32_t action = 64) : kind(kind_), neededAction(action) {}

    // ---- Used by the level's loader; the sign and the fixer come later.
    // Sets the problem up as one of kind, shown at the building's centre.
    void init(uint32_t problemKind, int32_t x, int32_t y)
    {
        kind = problemKind;
        signX = x;
        signY = y;
    }
    int32_t signX = 0;
    int32_t signY = 0;
    // ----

    uint32_t kind;
    // The action that fixes it; its cost is what the repair tooltip shows.
    uint32_t neededAction;
};

} // namespace ruvo
