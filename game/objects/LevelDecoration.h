// The base of the objects that only dress the map: they offer no action
// and may stand off their cell's reference point by a fractional shift.
// The kinds and their sprites come with the decorations themselves.
#pragma once

#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

// In map cells along the column step (x) and the row step (y), each 0..1.
struct DecorationShift {
    float x = 0.0f;
    float y = 0.0f;
};

class LevelDecoration : public LevelObject {
public:
    explicit LevelDecoration(uint32_t cell = 0, Footprint size = Footprint{1, 1});

    // The decoration of a "decoration" element, at cell 0.
    static LevelDecoration* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }

    // The square of the shift's length: of two decorations on one cell
    // the nearer to the cell's reference point is drawn first.
    float shiftDistance() const { return shift.x * shift.x + shift.y * shift.y; }

    DecorationShift shift;
};

} // namespace ruvo
