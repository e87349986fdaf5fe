// The grove: a production building on a 2 x 2 footprint where three fruit
// trees stand between a back fence (the first layer) and a front fence
// (the second), with the shed and the baskets in front. Each cycle its
// gardener tends the trees in turn, the fruit grows on them one after
// another as he works, then ripens while the basket fills, and the cycle's
// yield goes into the stored output.
#pragma once

#include "engine/video/Sprite.h"
#include "game/level/KindAtlases.h"
#include "game/objects/GradeFlags.h"
#include "game/objects/LevelProductionBuildings.h"

#include <cstdint>

namespace ruvo {

class LevelGroveGardener;

enum GroveState : uint32_t {
    kGroveTending = 0,
    kGroveRipening = 1,
    kGroveIdle = 2,
};

// One tree of the grove: the tree, its fruit over it, their frames and the
// shake that the gardener's work gives it.
struct GroveTree {
    static constexpr float kShakeSeconds = 0.75f;

    void init(velmara::video::TextureAtlas* atlas);
    void shake() { shakeTimer = kShakeSeconds; }
    // The shake swings the tree about its foot three times with a
    // shrinking amplitude of at most one degree; both sprites go on.
    void update(float seconds);
    // The tree's frame pair and its fruit's frame; the tree turns about the
    // bottom middle of its frame.
    void setFrames(uint32_t newFrame, uint32_t newNextFrame, uint32_t fruitFrame);
    void setPosition(const LevelPoint& point);
    // While the pair differs the tree alone, nextFrame fading out under
    // frame by weight; else the tree, then its fruit.
    void draw(float weight);
    // The fruit's share grown, 0..1.
    void setFruitAlpha(float share);
    void setTint(uint32_t color);

    velmara::video::Sprite treeSprite{nullptr};
    velmara::video::Sprite fruitSprite{nullptr};
    uint32_t frame = 0;
    uint32_t nextFrame = 0;
    float shakeTimer = 0.0f;
};

// A body layer of the grove and its frames.
struct GroveLayer {
    velmara::video::Sprite sprite{nullptr};
    FramePair frames;
};

class LevelGrove : public LevelProductionBuilding {
public:
    static constexpr uint32_t kTreeCount = 3;
    static constexpr uint32_t kBasketFrame = 44;
    static constexpr uint32_t kRipeBasketShift = 9;
    static const Kind s_kind;

    explicit LevelGrove(uint32_t cell = 0);
    // Deletes the gardener.
    ~LevelGrove() override;

    void update(float seconds) override;
    // The layers, the trees, the gardener, the flags and the baskets round
    // the base's sprites.
    void draw(uint32_t layer) override;
    void setPosition(const LevelPoint& point) override;
    // The frames of the shown stage on every layer and tree; the gardener
    // rests on an intact grove, calls for help on a ruined one.
    void refreshSprites() override;
    // The grade flags, and a built grove idle.
    void refreshFlags() override;
    // From grade 4 drops start from the cell left of the reference cell.
    uint32_t getPositionIndex() const override;

    // Enters a state of the cycle: the gardener's round over as many trees
    // as the grade (at least one, at most three), his walk home while the
    // fruit ripens, or idle.
    void setGroveState(uint32_t newState);
    // The frame the baskets show now, the ripe one that plus 9.
    uint32_t basketFrame() const { return m_basketFrame; }
    void setAllFruit(float share);

    // The atlases of every grove: body, shadow, then the flags.
    static KindAtlases& atlases();

    GroveLayer first;
    GroveLayer second;
    GradeFlags flags;
    GroveTree trees[kTreeCount];
    velmara::video::Sprite basketSprite{nullptr};
    velmara::video::Sprite ripeBasketSprite{nullptr};
    uint32_t groveState = kGroveIdle;
    LevelGroveGardener* gardener = nullptr;  // owned
    float tendTimer = 0.0f;
    float ripenTimer = 0.0f;

protected:
    bool isProductionIdle() const override { return groveState == kGroveIdle; }
    void setProductionIdle(bool entryActions) override;
    void startCycle() override { setGroveState(kGroveTending); }
    void stepCycle(float seconds) override;
    BuildingFigure* figure() const override;
    void stepWorker(float seconds) override;

private:
    uint32_t tint() const;
    void tintAll(uint32_t color);
    void setBaskets(float plainAlpha, float ripeAlpha);
    bool gardenerShown() const;

    KindAtlases::Share m_share;
    uint32_t m_basketFrame = kBasketFrame;
};

} // namespace ruvo
