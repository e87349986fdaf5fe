// The base of everything that stands on a level's map: its cell and
// footprint, its sprites, the running action, its work cells and the
// stored output it releases as drops. The level drives its objects only
// through the virtual operations below.
#pragma once

#include "engine/core/Unknown.h"
#include "game/app/ActionDesc.h"
#include "game/app/WorkCell.h"
#include "game/level/Level.h"
#include "game/ui/ObjectInfoPanel.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class ContextButton;
class LevelDrop;

struct LevelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Width and height in cells.
struct Footprint {
    uint32_t width;
    uint32_t height;
};

class LevelObject : public velmara::Unknown {
public:
    LevelObject(uint32_t cell, Footprint size);
    // Releases the replacement, deletes the context button and the sprites.
    ~LevelObject() override;
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;

    // Appends "position" and, for a decoration, "decoration" to an element.
    virtual bool save(pugi::xml_node& node) const;
    virtual void update(float seconds);
    virtual void simulate(float seconds);
    // Layer 2 the shadow sprite, 4 the extra sprite, 8 the main sprite, 16
    // the progress panel and the context button.
    virtual void draw(uint32_t layer);
    // Whether the cell (column - dx, row - dy) of the reference cell is
    // covered; every cell of the rectangle in the base.
    virtual bool isFootprintCell(uint32_t dx, uint32_t dy) const;
    // The record of an action; the default record for a bit the object
    // does not describe.
    virtual const ActionDesc* getActionDesc(uint32_t bit) const = 0;
    // True when no action runs; false while another action runs; else the
    // progress grows by seconds and the answer is whether it reached 1.
    virtual bool progressAction(uint32_t bit, float seconds);
    virtual void startAction(uint32_t bit);
    virtual void cancelAction();
    // The action's yields go into the stored output, the action ends
    // (its bit stays in finishedBit), and "worker_finish_work" is posted
    // with the object's cell.
    virtual void completeAction();
    virtual const std::vector<WorkCell>& getCells(uint32_t bit) const;
    // Takes lives; true when the object is destroyed. The base cannot be.
    virtual bool destroy(uint32_t damage);
    // The action bits the object offers now.
    virtual uint32_t getActionMask() const = 0;
    // Puts the sprites at a map point, the context button at the centre.
    virtual void setPosition(const LevelPoint& point);
    virtual void refreshSprites();
    virtual void refreshFlags();
    // The grid index of every work cell from the reference cell.
    virtual void updateCellIndices();
    virtual uint32_t getPositionIndex() const;
    // Whether what the object draws shows an opaque pixel of its picture at
    // the map point, in any layer: its ground, its walls, what lies over
    // them; its shadows are no part of it.
    bool showsAt(const LevelPoint& point);

    // The anchor when one is set, else the centre of the main sprite's frame.
    LevelPoint getCenter() const;
    // Around the current frames of the sprites there are; empty (minimum
    // above maximum) without sprites.
    LevelRect getScreenBounds() const;
    // 0 for a decoration, a disabled object or one replaced on the map; the
    // running action while one runs; else what the object offers now.
    uint32_t getCurrentAction() const;
    void clearCells();
    void insertCells(const WorkCell* cells, uint32_t count);
    // Stores the cell, places the sprites on its map point and recomputes
    // the work cells.
    void moveToCell(uint32_t cell);
    void addOutput(const uint32_t amounts[kResourceCount]);
    void setOutput(uint32_t item, const uint32_t amounts[kResourceCount]);
    bool hasStoredOutput() const;
    // The next drop of the stored output once the wait since the last one
    // is over; null while nothing is stored, while waiting, or when no drop
    // can be made (the output then stays stored).
    LevelDrop* releaseOutputDrop();

    // The entrance cell, also the reference cell of the footprint.
    uint32_t entranceCell() const { return cellIndex + cellShift; }
    // Whether the footprint holds the cell, or the cell is the object's own.
    bool coversCell(uint32_t cell) const;

    // The element factory of the level's loader (LevelObjectFactory.cpp):
    // the object that a child element of "level" describes, placed at its
    // "position"; null for an element that names no object, a reader that
    // fails, or a position off the map.
    static LevelObject* create(const pugi::xml_node& element);

protected:
    // Layer 16: the progress panel while the action is under way, the
    // context button while the object can be ordered.
    void drawOverlays();
    // The running action's step: the progress grows by rate x seconds
    // (the answers are those of progressAction).
    bool progressAtRate(uint32_t bit, float seconds, float rate);

public:

    // What takes the object's place once it leaves the map; the level takes
    // over this reference when it swaps the two.
    LevelObject* replacement = nullptr;
    uint32_t actionBit = 1;
    // The bit of the action completed last (0 once another starts): the
    // base completion clears actionBit, so a kind that acts on which
    // action finished reads this one, during its completion or after.
    uint32_t finishedBit = 0;
    // Owned; a concrete kind makes the main sprite, the others may stay null.
    velmara::video::Sprite* shadowSprite = nullptr;
    velmara::video::Sprite* mainSprite = nullptr;
    velmara::video::Sprite* extraSprite = nullptr;
    float actionProgress = 0.0f;
    // To be swapped for the replacement (or removed) once the stored
    // output is released.
    bool replaced = false;
    float highlight = 0.0f;  // hover glow, 0..1
    // Owned; null unless the kind offers one.
    ContextButton* contextButton = nullptr;
    bool actionRunning = false;
    Level* level = nullptr;
    uint32_t cellIndex;
    uint32_t cellShift = 0;
    bool decoration = false;  // offers no action
    bool visible = true;      // occupies its cells
    bool lit = false;         // a totem that clears the fog
    bool hideContextButton = false;
    bool disabled = false;  // offers no action
    Footprint footprint;
    // The kind draws its plot smaller than its footprint, its middle on the
    // entrance cell's middle (the hut, the building site, the quarry): the
    // selection marker lies round that cell instead of the footprint.
    bool plotOnEntrance = false;
    // Where the progress panel stands from the main sprite; (0, 0) centres
    // it over the sprite's frame.
    LevelPoint panelOffset{0, 0};
    ObjectInfoPanel progressPanel{true};
    LevelPoint anchor{0, 0};
    std::vector<WorkCell> workCells;
    // Stored output: the kind of a drop item (0 none) and the five amounts.
    uint32_t specialItem = 0;
    uint32_t output[kResourceCount] = {};
    uint32_t batchSize = 0;  // 0 until a filling chooses one
    float dropTimer = 0.0f;
};

// Marked replaced and holding no stored output: about to be removed.
bool hasOnlyMainFlag(const LevelObject& object);

} // namespace ruvo
