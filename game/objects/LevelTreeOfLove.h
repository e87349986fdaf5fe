// The tree of love, a quest building on a 2 x 2 footprint that the player
// repairs once: workers pray at it rather than build, a soft glow and
// falling petals grow with its crown, and pink sparkles rise round it
// through the middle of the repair.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace ruvo {

class LevelTreeOfLove : public LevelBuilding {
public:
    // Frames of the glow and of the petals: the tree's stage frame plus
    // these.
    static constexpr uint32_t kGlowFrames = 4;
    static constexpr uint32_t kPetalFrames = 8;
    // The shares of the repair between which the sparkles are emitted.
    static constexpr float kSparklesFrom = 0.25f;
    static constexpr float kSparklesUntil = 0.85f;

    // Built and intact; the building reader places it and applies the
    // level's grade and ruined state.
    explicit LevelTreeOfLove(uint32_t cell = 0);

    bool save(pugi::xml_node& node) const override;
    // The repair button's state, the sparkles started and stopped by the
    // repair's progress and moved on, the glow's and petals' tint, then
    // the building's step.
    void update(float seconds) override;
    // The tree, then the glow and the petals, each fading as the tree
    // does, then the sparkles.
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    // Without the building's hammering loop: the workers pray.
    void startAction(uint32_t bit) override;
    // The building's cancel, then the sparkles stop and are gone at once.
    void cancelAction() override;
    void completeAction() override;
    uint32_t getActionMask() const override;
    void setPosition(const LevelPoint& point) override;
    void refreshSprites() override;

    // The atlases of every tree of love: body (glow and petals too), then
    // shadow.
    static KindAtlases& atlases();

    velmara::video::Sprite glow{nullptr};
    velmara::video::Sprite petals{nullptr};
    // "particles/tree_of_love.emt"; holds nothing when it did not load.
    velmara::particlesystem::Emitter sparkles;
    // The sparkles of this repair have been started.
    bool sparklesStarted = false;

private:
    void stopSparkles();

    KindAtlases::Share m_share;
};

} // namespace ruvo
