// The plank bridge over water, a quest building that the player repairs
// once. It lies along the column axis (horizontal) or the row axis and may
// be drawn shifted from its cell along that axis, which lengthens its
// footprint by a cell. Its repair costs what its level file says. A
// repaired bridge gives way to a new intact one, which units walk over:
// it does not occupy its cells, whose navigation the level leaves open.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelBuilding.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class LevelBridge : public LevelBuilding {
public:
    // The vertical bridge's frames follow the horizontal one's.
    static constexpr uint32_t kVerticalFrames = 4;

    // Built and intact. Horizontal: 2 x 1 cells, vertical 1 x 2; a shift
    // above 0 lengthens it by one cell.
    explicit LevelBridge(uint32_t cell = 0, bool horizontal = true, float shift = 0.0f);

    // The bridge of a "building" element: "orientation" ("horizontal" or
    // any other text for vertical), "shift" (0 .. 1) and the repair's
    // "cost" child; null for a null element.
    static LevelBridge* create(const pugi::xml_node& element);

    // "type", "orientation", "shift" ("%g"), a "cost" child when the
    // repair costs anything, then the building's attributes.
    bool save(pugi::xml_node& node) const override;
    // The repair button's state, then the building's step.
    void update(float seconds) override;
    // Over the units that cross it: the bridge's body with the overlays
    // (layer 16), nothing with the standing objects (layer 8).
    void draw(uint32_t layer) override;
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    bool progressAction(uint32_t bit, float seconds) override;
    void startAction(uint32_t bit) override;
    // The building's completion; the bridge then gives way to a new intact
    // one of the same orientation and shift.
    void completeAction() override;
    uint32_t getActionMask() const override;
    // The stage frames of its orientation; only a ruined bridge occupies
    // its cells.
    void refreshSprites() override;

    // The atlases of every bridge: body, then shadow.
    static KindAtlases& atlases();

    uint8_t horizontal;
    float shift;  // 0 .. 1 cells along the bridge's axis
    // The kind's repair without costs or yields; the level file's "cost"
    // child gives its costs.
    ActionDesc repairRecord;

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
