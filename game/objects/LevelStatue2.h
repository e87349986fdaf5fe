// The carved head, the second statue: a quest building on a 3 x 3
// footprint that the player repairs once.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelStatue2 : public LevelBuilding {
public:
    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelStatue2(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    // The repair button's state, then the building's step.
    void update(float seconds) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    void completeAction() override;
    uint32_t getActionMask() const override;
    void refreshSprites() override;

    // The atlases of every statue2: body, then shadow.
    static KindAtlases& atlases();

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
