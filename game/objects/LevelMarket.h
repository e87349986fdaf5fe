// The market, the shopping building at which workers trade one resource for
// another; it stands on land or floats on the water.
#pragma once

#include "game/level/LevelBuilding.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelMarket : public LevelBuilding {
public:
    // Built and intact, 2 x 2 cells.
    explicit LevelMarket(bool floating = false);

    // The market of a "building" element: "subtype" "float" is a market on
    // the water, any other text or none one on land; null for a null
    // element.
    static LevelMarket* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }

    uint8_t floating;
};

} // namespace ruvo
