// Obstacles lying on the map's roads that a worker clears once: a heap of
// rocks that crumbles in four steps, or a fallen dry palm of three kinds.
// Clearing yields what the kind's balance block gives, and the blocker
// leaves the map.
#pragma once

#include "game/app/Settings.h"
#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelRoadBlocker : public LevelObject {
public:
    explicit LevelRoadBlocker(uint32_t cell = 0);
    // Clearing (1).
    uint32_t getActionMask() const override { return 1; }
    bool progressAction(uint32_t bit, float seconds) override;
    // The clearing yield goes into the stored output; the blocker is gone
    // from the map, and the level takes it out once its drops are out.
    void completeAction() override;
    // Nothing once cleared; over the body, the hover glow.
    void draw(uint32_t layer) override;
    // The element "road_blocker"; each kind adds its "type".
    bool save(pugi::xml_node& node) const override;
    // The reader of a "road_blocker" element: "rocks" a stone dam,
    // "drypalm01".."drypalm03" a dry palm of that kind lying as "horizontal"
    // says; null for any other type. The element factory places it.
    static LevelRoadBlocker* create(const pugi::xml_node& element);

    // The atlases of every road blocker: the blockers, then their shadows.
    static KindAtlases& atlases();

protected:
    // The five amounts clearing yields, kept apart from the kind's record.
    virtual const uint32_t* clearingYield() const = 0;
    // How strongly the hover glow shows over the body.
    virtual float highlightFactor() const = 0;
    // The kind's work cells, its progress panel's shift and its centre.
    void takeCells(const WorkCell* cells, uint32_t count, const ObjectUi& ui);
    // Both sprites play the animation of that number.
    void showAnimation(uint32_t number);

private:
    KindAtlases::Share m_share;
};

class LevelStoneDam : public LevelRoadBlocker {
public:
    explicit LevelStoneDam(uint32_t cell = 0);
    // The "stonedam" block's "default" action.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // The picture crumbles as the clearing goes on.
    bool progressAction(uint32_t bit, float seconds) override;
    bool save(pugi::xml_node& node) const override;
    // The crumbling step of the clearing progress (0 while none runs).
    void refreshSprites() override;
    // 0..3 by the clearing progress.
    uint32_t animationNumber() const;

protected:
    const uint32_t* clearingYield() const override;
    float highlightFactor() const override { return 0.125f; }
};

class LevelDryTree : public LevelRoadBlocker {
public:
    // Its work cells by the way it lies.
    explicit LevelDryTree(uint32_t cell = 0, uint32_t kind = 0, bool horizontal = false);
    // The "drytree" block's "default" action.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool save(pugi::xml_node& node) const override;
    void refreshSprites() override;
    // 4 + 2 x kind, one more when vertical.
    uint32_t animationNumber() const;

    uint32_t kind = 0;  // 0 "drypalm01", 1 "drypalm02", 2 "drypalm03"
    bool horizontal = false;

protected:
    const uint32_t* clearingYield() const override;
    float highlightFactor() const override { return 0.25f; }
};

} // namespace ruvo
