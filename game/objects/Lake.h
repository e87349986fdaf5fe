// A lake that holds fishes; each catch is what the "tooltip_lake" text
// shows as its cost line.
#pragma once

#include "game/app/ActionDesc.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class Lake : public LevelObject {
public:
    // Sizes above 2 become 2.
    explicit Lake(uint32_t cell = 0, uint32_t type = 0, uint32_t fishes = 0);
    // The reader of its level-file element; the element factory places it.
    static Lake* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return fishes != 0 ? 1u : 0u; }
    // One catch, rock first.
    const uint32_t* getCatch() const { return catchAmounts; }

    uint32_t type;
    uint32_t fishes;
    uint32_t catchAmounts[kResourceCount] = {};
};

} // namespace ruvo
