// The bridge, a quest building that the player repairs; it lies along or
// across the map and may be shifted from its cell along its axis.
#pragma once

#include "game/level/LevelBuilding.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelBridge : public LevelBuilding {
public:
    // Built and intact. Horizontal: 2 x 1 cells, vertical 1 x 2; a shift
    // above 0 lengthens it by one cell.
    explicit LevelBridge(uint32_t cell = 0, bool horizontal = true, float shift = 0.0f);

    // The bridge of a "building" element: "orientation" ("horizontal" or
    // any other text for vertical), "shift" (0 .. 1) and the repair's
    // "cost" child; null for a null element.
    static LevelBridge* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t bit) const override;
    uint32_t getActionMask() const override { return 0; }

    uint8_t horizontal;
    float shift;  // 0 .. 1 cells along the bridge's axis
    // The repair this bridge asks for; what it costs comes from the level.
    ActionDesc repairRecord;
};

} // namespace ruvo
