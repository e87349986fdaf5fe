// Action records.
#include "game/app/ActionDesc.h"

#include <pugixml.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace ruvo {

void ActionDesc::reset()
{
    *this = ActionDesc{};
}

bool ActionDesc::isDefault() const
{
    // Any rate within FLT_EPSILON of zero counts as no rate.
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

namespace {

// In ResourceIndex order, so "rocks" fills index 0 and "mana" index 4.
const char* const kResourceKeys[kResourceCount] = {"rocks", "woods", "food", "sandal", "mana"};

// A sign or a value beyond 32 bits would wrap into a huge or an unrelated
// amount: such a text is no amount.
uint32_t readAmount(const char* text)
{
    // Empty text, a sign or a leading space all give 0.
    if (*text < '0' || *text > '9')
        return 0;
    uint64_t value = 0;
    // Reading stops at the first non-digit: "12ab" gives 12.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + uint64_t(*text - '0');
        // "4294967296" gives 0, not a wrapped value.
        if (value > UINT32_MAX)
            return 0;
    }
    return uint32_t(value);
}

} // namespace

void readResourceAmounts(const pugi::xml_node& element, uint32_t (&amounts)[kResourceCount])
{
    for (uint32_t i = 0; i < kResourceCount; ++i)
        amounts[i] = readAmount(element.attribute(kResourceKeys[i]).value());
}

void writeResourceAmounts(pugi::xml_node& element, const uint32_t (&amounts)[kResourceCount])
{
    for (uint32_t i = 0; i < kResourceCount; ++i) {
        // Skipping zeros still round-trips, as readResourceAmounts gives 0 for a missing
        // attribute.
        if (amounts[i] == 0)
            continue;
        // 16 bytes hold the ten digits of UINT32_MAX and the terminator.
        char text[16];
        std::snprintf(text, sizeof(text), "%u", amounts[i]);
        element.append_attribute(kResourceKeys[i]).set_value(text);
    }
}

const ActionDesc* defaultActionDesc()
{
    // Built once on first call; every caller gets the same address.
    static const ActionDesc record;
    return &record;
}

} // namespace ruvo
