// The actions a player orders on map objects: the eleven action bits and
// the record that says what one action of one object kind costs, yields,
// needs in workers and how fast it progresses.
#pragma once

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

// The five resources in the order every amount list uses.
enum ResourceIndex : uint32_t {
    kResourceRock,
    kResourceWood,
    kResourceFood,
    kResourceSandal,
    kResourceMana,
    kResourceCount,
};

// The action bits in the order the level walks them when it filters what
// an object offers: own work, the five builds, repair, upgrade, tear down,
// trade, cure.
inline constexpr uint32_t g_actionBits[11] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

// A record that was never read is the default record: no rate, one
// worker, nothing paid and nothing yielded. It serves every bit an object
// does not describe.
struct ActionDesc {
    float rate = 0.0f;  // progress one worker adds per second: 1 / (workers x time)
    uint32_t workers = 1;
    uint32_t cost[kResourceCount] = {};
    uint32_t yield[kResourceCount] = {};

    void reset();
    bool isDefault() const;
    // Costs and yields times the factor, as unsigned 32-bit amounts.
    void scale(uint32_t factor);
};

// The shared default record.
const ActionDesc* defaultActionDesc();

// What a level file's object needs or holds: the attributes "rocks",
// "woods", "food", "sandal", "mana", each an unsigned decimal, 0 when
// missing or when the text is no such number.
void readResourceAmounts(const pugi::xml_node& element, uint32_t (&amounts)[kResourceCount]);
// The same attributes back, in that order, only for the amounts that are
// not 0.
void writeResourceAmounts(pugi::xml_node& element, const uint32_t (&amounts)[kResourceCount]);

} // namespace ruvo
