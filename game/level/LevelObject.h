// The base of everything that stands on a level's map, with the queries
// the game's tooltips and frame sprites use and the action state the
// workers drive.
#pragma once

#include "engine/core/Unknown.h"
#include "game/level/Level.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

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
    explicit LevelObject(uint32_t cell);
    // Releases the replacement it still holds.
    ~LevelObject() override;

    LevelPoint getCenter() const;
    LevelRect getScreenBounds() const;
    // 0 for a decoration or a disabled object; the running action while one
    // runs; else what the object offers now.
    uint32_t getCurrentAction() const;
    // The description of an action; null for an action the object lacks.
    virtual const ActionDesc* getActionDesc(uint32_t action) const;
    // True when no action runs; false while another action runs; else the
    // progress grows by seconds and the answer is whether it reached 1.
    virtual bool progressAction(uint32_t action, float seconds);
    virtual void startAction(uint32_t action);
    virtual void cancelAction();
    // The action's yields go into the stored output, the action ends, and
    // "worker_finish_work" is posted with the object's cell.
    virtual void completeAction();
    virtual uint32_t getActionMask() const { return 0; }
    virtual uint32_t getPositionIndex() const { return cellIndex; }
    // Done and holding no stored output: the level may remove it.
    bool isReadyForRemoval() const;

    // The kinds that the level's own rules single out; the level cannot
    // name the object classes built on it, so they answer for themselves.
    virtual bool isQuarry() const { return false; }
    virtual bool isPlaceUnderConstruction() const { return false; }

    // The cell by which the level finds the object.
    uint32_t entranceCell() const { return cellIndex + cellShift; }

    // ---- The element factory of the level's loader (LevelObjectFactory.cpp).
    // The object that a child element of "level" describes, placed at its
    // "position"; null for an element that names no object, a reader that
    // fails, or a position off the map.
    static LevelObject* create(const pugi::xml_node& element);
    // ----

    Level* level = nullptr;
    // What takes the object's place once it leaves the map; the level takes
    // over this reference when it swaps the two.
    LevelObject* replacement = nullptr;
    uint32_t actionBit = 1;
    float actionProgress = 0.0f;
    bool actionRunning = false;
    bool decoration = false;
    bool disabled = false;
    uint32_t cellIndex = 0;
    uint32_t cellShift = 0;
    LevelPoint position{0, 0};
    LevelPoint size{0, 0};
    uint8_t done = 0;
    // The word before the five resource amounts, then the amounts.
    uint32_t storedOutput[6] = {};
};

} // namespace ruvo
