// A map object that only dresses the map: it offers no action and is never
// highlighted.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelDecoration : public LevelObject {
public:
    explicit LevelDecoration(Footprint size = Footprint{1, 1});

    // The decoration of a "decoration" element, at cell 0.
    static LevelDecoration* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
