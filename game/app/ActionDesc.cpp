// Action records.
#include "game/app/ActionDesc.h"

#include <cfloat>
#include <cmath>

namespace ruvo {

void ActionDesc::reset()
{
    *this = ActionDesc{};
}

bool ActionDesc::isDefault() const
{
    if (workers != 1 || std::fabs(rate) > FLT_EPSILON)
        return false;
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        if (cost[i] != 0 || yield[i] != 0)
            return false;
    }
    return true;
}

void ActionDesc::scale(uint32_t factor)
{
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        cost[i] *= factor;
        yield[i] *= factor;
    }
}

const ActionDesc* defaultActionDesc()
{
    static const ActionDesc record;
    return &record;
}

} // namespace ruvo
