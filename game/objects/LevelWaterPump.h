// The wooden water pump with its trough, a quest building that the player
// repairs once. Its 3 x 2 rectangle holds the trough along the whole front
// row and the pump on the middle cell of the back row; the back row's
// other two cells stay free. Once repaired, water pours into the trough.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelWaterPump : public LevelBuilding {
public:
    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelWaterPump(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    // The repair button's state, the water's tint and animation, then the
    // building's step.
    void update(float seconds) override;
    // The building, then the water over the intact pump.
    void draw(uint32_t layer) override;
    // Row offset 0 (the front row, the trough): every cell; row offset 1
    // (the back row): only the middle one, column offset 1, the pump.
    bool isFootprintCell(uint32_t dx, uint32_t dy) const override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    void completeAction() override;
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;

    // The atlases of every pump: body (and water), then shadow.
    static KindAtlases& atlases();

    // Plays "water" over the intact pump.
    velmara::video::Sprite water{nullptr};

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
