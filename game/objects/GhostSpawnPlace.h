// The invisible map object from which ghosts come into the level.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class GhostSpawnPlace : public LevelObject {
public:
    // One cell that blocks nothing.
    explicit GhostSpawnPlace(uint32_t cell = 0);

    // The spawn place of a "ghostspawnplace" element, at cell 0.
    static GhostSpawnPlace* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // One of this place's ghosts faded away alive: one more may come.
    void giveBackSpawn();

    uint32_t spawnedCount = 0;
};

} // namespace ruvo
