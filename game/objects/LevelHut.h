// The dwelling of the level's general workers, on a 2 x 2 footprint:
// building, repairing or upgrading it brings new workers onto the map,
// tearing it down sends as many away. Its tooltip counts the workers it
// houses: grade + 1.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"
#include "game/objects/GradeFlags.h"

#include <vector>

namespace ruvo {

class LevelHut : public LevelBuilding {
public:
    explicit LevelHut(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    void update(float seconds) override;
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    void cancelAction() override;
    // Brings workers (build and repair two, upgrade one) or sends away as
    // many as the hut houses (tear-down), then takes the new grade.
    void completeAction() override;
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    // The frame of the shown stage on the body and the shadow; just below
    // a band's edge the next band's frame fades in (the frame pairs and
    // the fade of the base).
    void refreshSprites() override;
    // The grade flags the hut flies.
    void refreshFlags() override;
    void updateCellIndices() override;

    // A new worker on the first walkable unloading cell, else work cell,
    // else the hut's own cell; rescued at once when a hut is in reach.
    void spawnWorker();
    // The workers the hut houses: none while ruined, else grade + 1.
    uint32_t capacity() const;

    // The stage the sprites show: 0 for a ruin, else the grade; while a
    // build, repair, upgrade or tear-down runs, from the grade towards
    // targetGrade with the progress.
    float shownStage() const;
    // The frame of a stage: the empty plot (the ruin while ruined) below
    // 0.18, then the posts, the hut of grade 1 and the hut of grade 2 and up.
    static uint32_t frameOfStage(float stage, bool ruined);

    // The atlases of every hut: the hut with its flags, then its shadow.
    static KindAtlases& atlases();

    GradeFlags flags;
    // Where new workers appear.
    std::vector<WorkCell> unloadingCells;

private:
    // The upgrade record that leads from the grade.
    const ActionDesc* upgradeDesc() const;
    // One of the level's workers starts to leave, idle ones first.
    void sendWorkerAway();

    KindAtlases::Share m_share;
};

} // namespace ruvo
