// The base of everything that stands on a level's map, with the queries
// the game's tooltips and frame sprites use.
#pragma once

#include "engine/core/Unknown.h"
#include "game/level/Level.h"

#include <cstdint>

namespace ruvo {

struct LevelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class LevelObject : public velmara::Unknown {
public:
    LevelObject();

    LevelPoint getCenter() const;
    LevelRect getScreenBounds() const;
    uint32_t getCurrentAction() const { return actionBit; }
    // The description of an action; null for an action the object lacks.
    virtual const ActionDesc* getActionDesc(uint32_t action) const;
    virtual void completeAction();
    virtual uint32_t getPositionIndex() const { return cellIndex; }
    // Done and holding no stored output: the level may remove it.
    bool isReadyForRemoval() const;

    uint32_t actionBit = 1;
    uint32_t cellIndex = 0;
    LevelPoint position{0, 0};
    LevelPoint size{0, 0};
    uint8_t done = 0;
    // The word before the five resource amounts, then the amounts.
    uint32_t storedOutput[6] = {};
};

} // namespace ruvo
