// The battering ram on wheels under its little roof, a quest building on a
// 2 x 2 footprint that the player repairs once. Its log and its front
// wheels are sprites of their own over the body, each at the stage's
// frames.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelRam : public LevelBuilding {
public:
    // Frames of the log and of the front wheels: the body's stage frame
    // plus these.
    static constexpr uint32_t kLogFrames = 4;
    static constexpr uint32_t kWheelFrames = 8;

    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelRam(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    // The repair button's state, the log's and wheels' tint, then the
    // building's step.
    void update(float seconds) override;
    // The body, then the log and the wheels, each fading as the body does.
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    void completeAction() override;
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;

    // The atlases of every ram: body (log and wheels too), then shadow.
    static KindAtlases& atlases();

    velmara::video::Sprite logSprite{nullptr};
    velmara::video::Sprite wheelSprite{nullptr};

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
