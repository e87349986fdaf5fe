// The base of every building on a level's map: a grade (0 not yet built),
// lives that attacks take and that regrow after a delay, the ruined
// state, the cross-fade between sprite frames, the construction loop
// sound and an optional production problem.
#pragma once

#include "game/level/BuildingProblem.h"
#include "game/level/LevelObject.h"

#include <cstdint>

namespace velmara::sound {
class Instance;
}

namespace pugi {
class xml_node;
}

namespace ruvo {

// The frame a sprite shows and the one it showed before.
struct FramePair {
    uint32_t current = 0;
    uint32_t previous = 0;
};

class LevelBuilding : public LevelObject {
public:
    LevelBuilding(uint32_t cell, Footprint size, uint32_t grade, bool ruined);
    // Deletes the problem and releases the loop sound.
    ~LevelBuilding() override;

    // Names the element "building" and adds "grade" or "destroyed".
    bool save(pugi::xml_node& node) const override;
    void update(float seconds) override;
    void simulate(float seconds) override;
    void draw(uint32_t layer) override;
    void startAction(uint32_t bit) override;
    // Stops the loop sound; nothing runs afterwards.
    void cancelAction() override;
    // Stops the loop sound; tearing down (256) marks the building replaced
    // by a new building site on its cell.
    void completeAction() override;
    // Takes lives unless ruined; at none left the building is ruined. The
    // regrowth waits for the repair delay again in every case.
    bool destroy(uint32_t damage) override;
    void setPosition(const LevelPoint& point) override;
    // Each sprite to its current frame.
    void refreshSprites() override;
    // The building reader (LevelBuildingFactory.cpp): the building of a
    // "building" element's "type" at cell 0, with its "grade" (1 when
    // missing) and "destroyed"; null for another type.
    static LevelBuilding* create(const pugi::xml_node& element);

    // Grade 0 has no lives, every other grade all of them.
    virtual void setGrade(uint32_t newGrade);

    // Stores the kind's lives, delay and regrowth speed; all lives.
    void setRepairSettings(uint32_t lives, float delay, float speed);
    void setRuined(bool value);
    // A frame pair differs while the fade runs.
    bool isFrameFading() const;
    // The running bit is a construction: a build, repair, upgrade or tear-down.
    bool isConstructionRunning() const;
    void addStock(const uint32_t amounts[kResourceCount]);

    FramePair shadowFrames;
    FramePair extraFrames;
    FramePair mainFrames;
    float frameFade = 0.0f;
    uint32_t maxLives = 10;
    float repairDelay = 0.0f;
    float repairSpeed = 1.0f;  // lives per second
    uint32_t grade;
    bool ruined;
    float repairTimer = 0.0f;
    float lives = 10.0f;
    LevelPoint livesPanelOffset{0, 0};
    // The construction loop; null while none plays.
    velmara::sound::Instance* loopSound = nullptr;
    // Owned; null for a building without problems.
    BuildingProblem* problem = nullptr;

private:
    void stopLoopSound();
};

} // namespace ruvo
