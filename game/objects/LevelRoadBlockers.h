// Obstacles lying on the map's roads that a worker clears once.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelRoadBlocker : public LevelObject {
public:
    explicit LevelRoadBlocker(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The reader of its level-file element; the element factory places it.
    static LevelRoadBlocker* create(const pugi::xml_node& element);
};

class LevelStoneDam : public LevelRoadBlocker {
public:
    explicit LevelStoneDam(uint32_t cell = 0);
};

class LevelDryTree : public LevelRoadBlocker {
public:
    explicit LevelDryTree(uint32_t cell = 0);

    uint32_t kind = 0;  // 0 "drypalm01", 1 "drypalm02", 2 "drypalm03"
    bool horizontal = false;
};

} // namespace ruvo
