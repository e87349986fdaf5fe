// The base of every building on a level's map: a grade (0 not yet built),
// lives that attacks take and that regrow after a delay, the ruined
// state, the cross-fade between sprite frames, the construction loop
// sound and an optional production problem.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/BuildingProblem.h"
#include "game/level/LevelObject.h"
#include "game/ui/ObjectInfoPanel.h"

#include <cstdint>

namespace velmara::sound {
class Instance;
}

namespace pugi {
class xml_node;
}

namespace ruvo {

struct BuildingActions;
struct ObjectUi;

// The frame a sprite shows and the one it showed before.
struct FramePair {
    uint32_t current = 0;
    uint32_t previous = 0;

    // The pair a stage band lists: its frame, then the one it fades into.
    static FramePair of(const uint32_t (&pair)[2]) { return FramePair{pair[0], pair[1]}; }
};

// One puff of construction dust on a cell of the footprint.
struct DustEntry {
    velmara::video::Sprite* sprite = nullptr;  // owned
    uint32_t cell = 0;                         // dx + dy x width within the footprint
};

class LevelBuilding : public LevelObject {
public:
    LevelBuilding(uint32_t cell, Footprint size, uint32_t grade, bool ruined);
    static constexpr uint32_t kDustCount = 6;
    // The dust shows between these shares of a construction's progress.
    static constexpr float kDustStart = 0.03f;
    static constexpr float kDustEnd = 0.97f;
    static constexpr uint32_t kMarkerFrame = 57;

    // Deletes the problem, the dust and releases the loop sound.
    ~LevelBuilding() override;

    // Names the element "building" and adds "grade" or "destroyed".
    bool save(pugi::xml_node& node) const override;
    void update(float seconds) override;
    void simulate(float seconds) override;
    // The fading frames, the dust over the main sprite, and on layer 16
    // the lives panel, the marker and the problem's sign.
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
    // The base placement, then the dust, the marker and the problem.
    void setPosition(const LevelPoint& point) override;
    // Each sprite to its current frame.
    void refreshSprites() override;
    // The building reader (LevelBuildingFactory.cpp): the building of a
    // "building" element's "type" at cell 0, with its "grade" (1 when
    // missing) and "destroyed"; null for another type.
    static LevelBuilding* create(const pugi::xml_node& element);

    // A new problem of the kind in place of any other, its sign and fixer
    // over the building's centre where it stands now.
    void attachProblem(uint32_t kind);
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
    // Stored output is left, or a drop of this building still lies untaken.
    bool isOutputPending() const;
    // The dust sprite at its footprint cell's screen point.
    void placeDust(uint32_t index);
    // A new random footprint cell for the dust sprite, and it goes there.
    void rerollDust(uint32_t index);
    // The dust fades with the running action's progress; a puff that has
    // ended starts again on another cell.
    void updateDust(float seconds);
    // The progress panel's, the lives panel's and the centre's places from
    // the kind's balance.
    void takeUi(const ObjectUi& ui);
    // The rate of a construction by the kind's records: the build's, the
    // upgrade's to targetGrade, the repair's or tear-down's as offered now;
    // 1 for any other bit.
    float constructionRate(uint32_t bit, uint32_t buildBit, const BuildingActions& actions) const;

    // The grade that the running build, repair, upgrade or tear-down leads
    // to, for the kinds built in grades.
    uint32_t targetGrade = 0;
    FramePair shadowFrames;
    FramePair extraFrames;
    FramePair mainFrames;
    float frameFade = 0.0f;
    uint32_t maxLives = 10;
    float repairDelay = 0.0f;
    float repairSpeed = 1.0f;  // lives per second
    uint32_t grade;
    bool ruined;
    DustEntry dust[kDustCount];
    float repairTimer = 0.0f;
    float lives = 10.0f;
    // Where the lives panel stands from the main sprite; (0, 0) centres it
    // over the sprite's frame.
    LevelPoint livesPanelOffset{0, 0};
    ObjectInfoPanel livesPanel{false};
    // Shown while no worker can reach the building.
    velmara::video::Sprite markerSprite;
    // The construction loop; null while none plays.
    velmara::sound::Instance* loopSound = nullptr;
    // Owned; null for a building without problems.
    BuildingProblem* problem = nullptr;

protected:
    // The sprite of a layer drawn twice while its frames differ, the
    // previous frame fading out under the current one by frameFade, each
    // at its share of the sprite's own opacity (which it keeps).
    void drawFading(velmara::video::Sprite* sprite, const FramePair& frames);

private:
    void stopLoopSound();
    bool isDustShown() const;
    static bool isDustWindow(float progress);
};

} // namespace ruvo
