// The dwelling of the level's general workers, on a 2 x 2 footprint. Its
// tooltip counts the workers it houses: grade + 1.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelHut : public LevelBuilding {
public:
    explicit LevelHut(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The frame of the shown stage on the body and the shadow.
    void refreshSprites() override;

    // The stage the sprites show: 0 for a ruin, else the grade.
    float shownStage() const;
    // The frame of a stage: the empty plot (the ruin while ruined) below
    // 0.18, then the posts, the hut of grade 1 and the hut of grade 2 and up.
    static uint32_t frameOfStage(float stage, bool ruined);

    // The atlases of every hut: the hut with its flags, then its shadow.
    static KindAtlases& atlases();

    // The grade that the running build, repair, upgrade or tear-down leads to.
    uint32_t targetGrade = 0;

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
