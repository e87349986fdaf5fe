// The rock, an obstacle that the player breaks rather than builds: a big
// boulder on one cell that workers crack with their picks and that breaks
// into the tablet piece it holds, with the stone of its "destroy" record.
// Now and then a glint runs over it while it stands.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

#include <cstdint>

namespace ruvo {

class LevelRock : public LevelBuilding {
public:
    // The special item a broken rock leaves: the first tablet piece.
    static constexpr uint32_t kRewardItem = 6;

    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelRock(uint32_t cell = 0);

    // Appends the type key, then the building's attributes.
    bool save(pugi::xml_node& node) const override;
    // The glint now and then while the rock stands.
    void update(float seconds) override;
    // The glint over the rock's body.
    void draw(uint32_t layer) override;
    // The "destroy" record for its one order, a default record else.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    // A broken rock is ruined and leaves its piece with its stone.
    void completeAction() override;
    // Its one order while it stands, nothing once broken.
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    // Whole, cracked as the work goes on, broken.
    void refreshSprites() override;

    // The atlases of every rock: body, then shadow.
    static KindAtlases& atlases();

    velmara::video::Sprite idleSprite{nullptr};
    float idleTimer = 0.0f;

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
