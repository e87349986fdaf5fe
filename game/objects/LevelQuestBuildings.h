// The single-use buildings that a level usually places ruined and the
// player repairs: barrier, bridge, ram, road, the two statues, the tree of
// love and the water pump.
#pragma once

#include "game/level/LevelBuilding.h"

namespace ruvo {

// Offers the player no orders: the mask is always empty, and every bit maps to the base's default
// action record.
class LevelBarrier : public LevelBuilding {
public:
    explicit LevelBarrier(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelBridge : public LevelBuilding {
public:
    explicit LevelBridge(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelRam : public LevelBuilding {
public:
    explicit LevelRam(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelRoad : public LevelBuilding {
public:
    explicit LevelRoad(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelStatue : public LevelBuilding {
public:
    explicit LevelStatue(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Built the same way as LevelStatue and has the same empty mask and default record.
class LevelStatue2 : public LevelBuilding {
public:
    explicit LevelStatue2(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelTreeOfLove : public LevelBuilding {
public:
    explicit LevelTreeOfLove(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// Like the barrier: an empty mask and the default record for any bit.
class LevelWaterPump : public LevelBuilding {
public:
    explicit LevelWaterPump(uint32_t cell = 0);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

} // namespace ruvo
