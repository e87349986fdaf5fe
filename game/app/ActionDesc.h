// One action of an object kind and the resource amounts it moves.
#pragma once

#include <cstdint>

namespace ruvo {

// Five amounts in the order rock, wood, food, sandal, mana.
struct ResourceSet {
    enum { kRock, kWood, kFood, kSandal, kMana, kCount };

    uint32_t amounts[kCount];

    void scale(uint32_t factor);
};

struct ActionDesc {
    float rate;  // share of the action done per second: 1 / (units x time)
    uint32_t units;
    ResourceSet cost;
    ResourceSet income;

    void reset();
    bool isDefault() const;
};

} // namespace ruvo
