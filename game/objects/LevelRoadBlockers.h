// Obstacles lying on the map's roads that a worker clears once: a heap of
// rocks that crumbles in four steps, or a fallen dry palm of three kinds.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelRoadBlocker : public LevelObject {
public:
    explicit LevelRoadBlocker(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The reader of a "road_blocker" element: "rocks" a stone dam,
    // "drypalm01".."drypalm03" a dry palm of that kind lying as "horizontal"
    // says; null for any other type. The element factory places it.
    static LevelRoadBlocker* create(const pugi::xml_node& element);

    // The atlases of every road blocker: the blockers, then their shadows.
    static KindAtlases& atlases();

protected:
    // Both sprites play the animation of that number.
    void showAnimation(uint32_t number);

private:
    KindAtlases::Share m_share;
};

class LevelStoneDam : public LevelRoadBlocker {
public:
    explicit LevelStoneDam(uint32_t cell = 0);
    // The crumbling step of the clearing progress (0 while none runs).
    void refreshSprites() override;
    // 0..3 by the clearing progress.
    uint32_t animationNumber() const;
};

class LevelDryTree : public LevelRoadBlocker {
public:
    explicit LevelDryTree(uint32_t cell = 0, uint32_t kind = 0, bool horizontal = false);
    void refreshSprites() override;
    // 4 + 2 x kind, one more when vertical.
    uint32_t animationNumber() const;

    uint32_t kind = 0;  // 0 "drypalm01", 1 "drypalm02", 2 "drypalm03"
    bool horizontal = false;
};

} // namespace ruvo
