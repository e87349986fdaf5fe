// Actions of object kinds.
#include "game/app/ActionDesc.h"

#include <cfloat>
#include <cmath>

namespace ruvo {

void ResourceSet::scale(uint32_t factor)
{
    for (uint32_t& amount : amounts)
        amount *= factor;
}

void ActionDesc::reset()
{
    rate = 0.0f;
    units = 1;
    cost = ResourceSet{};
    income = ResourceSet{};
}

bool ActionDesc::isDefault() const
{
    if (units != 1 || std::fabs(rate) > FLT_EPSILON)
        return false;
    for (int i = 0; i < ResourceSet::kCount; ++i) {
        if (cost.amounts[i] || income.amounts[i])
            return false;
    }
    return true;
}

} // namespace ruvo
