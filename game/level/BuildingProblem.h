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

    uint32_t kind;
    // The action that fixes it; its cost is what the repair tooltip shows.
    uint32_t neededAction;
};

} // namespace ruvo
