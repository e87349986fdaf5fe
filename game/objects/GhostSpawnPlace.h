// The invisible map object from which ghosts come into the level once the
// town has grown far enough: it waits for its building and task
// conditions, counts a start delay and three last seconds down on its
// sign, then releases one ghost per spawn period within its limits.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class GhostSpawnPlace : public LevelObject {
public:
    // The last seconds of the countdown, which the sign shows.
    static constexpr float kCountdown = 3.0f;

    // One cell that blocks nothing, with the sign over "interface/ingame".
    explicit GhostSpawnPlace(uint32_t cell = 0);

    // The spawn place of a "ghostspawnplace" element, at cell 0.
    static GhostSpawnPlace* create(const pugi::xml_node& element);

    // Names the element and adds the attributes that differ from their
    // defaults, "ghost_type" always.
    bool save(pugi::xml_node& node) const override;
    // The sign's countdown frame, then the base update.
    void update(float seconds) override;
    // The spawning step.
    void simulate(float seconds) override;
    // The place shows nothing.
    // Over the map (layer 16), during the last three seconds before the
    // first ghost: the countdown's digit, so that the player sees them
    // coming.
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The sign stands at the cell moved by the sign offset.
    void setPosition(const LevelPoint& point) override;
    // One of this place's ghosts faded away alive: one more may come.
    void giveBackSpawn();

    // Building codes are (grade x 16) | type, 0 for no condition.
    uint32_t minimumBuildingCode = 0;
    uint32_t minimumBuildingCount = 0;
    // A task number 1..3 of the level, 0 for none.
    uint32_t minimumLevelTask = 0;
    float spawnStartDelay = 0.0f;
    float spawnPeriod = 0.0f;
    // 0 for no limit.
    uint32_t ghostsOnLevelLimit = 0;
    uint32_t maximumBuildingCode = 0;
    uint32_t maximumBuildingCount = 0;
    uint32_t maximumLevelTask = 0;
    // 0 for no limit.
    uint32_t spawnGhostLimit = 0;
    // The building code the ghosts attack, 512 any.
    uint32_t targetType = 512;
    bool useUnitsNavigation = false;
    int32_t signColumn = 0;
    int32_t signRow = 0;
    uint32_t ghostKind = 0;
    float countdownTimer = kCountdown;
    float periodTimer = 0.0f;
    uint32_t spawnedCount = 0;

private:
    // Whether the task (1..3) of the level has reached its count.
    bool isTaskDone(uint32_t task) const;
    void spawnGhost();
    // Without a period and without either limit the place would release a
    // ghost every step: it releases one and stops.
    bool isUnbounded() const;

    bool m_releasedOnce = false;
};

} // namespace ruvo
