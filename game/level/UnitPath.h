// The waypoints a walking unit follows, built from a route of cells and the
// work cell it heads for. The unit's current point is the last waypoint and
// the destination the first: walking consumes the list from its end.
#pragma once

#include "engine/core/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvo {

struct WorkCell;

// One waypoint: its cell, its position in cell units (a cell's centre is
// column + 0.5, row + 0.5) and the four-way facing of a unit there.
struct UnitPathPoint {
    uint32_t cell = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t stepX = 0;
    int32_t stepY = 0;

    // At the cell's centre, facing down.
    void setCell(uint32_t index);
    // At the work cell's standing point, facing the work.
    void fromWorkCell(const WorkCell& workCell);
};

class UnitPath {
public:
    // Below this length a direction has none of its own.
    static constexpr float kEpsilon = 1.1920929e-7f;

    // Appends the point, facing the point that was last before it.
    void push(const UnitPathPoint& point);
    // One point at the centre of each cell, in list order.
    void append(const std::vector<uint32_t>& cells);
    // Appends a copy of the record's point; nothing for none.
    void pushNode(const UnitPathPoint* node);
    // Moves the current point towards the destination by a distance in cell
    // units, dropping the waypoints it reaches.
    void advance(float distance);
    // Drops the corner next to the destination.
    void shortcut();
    float length() const;
    // Removes one point; nothing for an index past the end.
    void eraseWaypoint(size_t index);
    void clear() { points.clear(); }
    // Empties the path and gives its memory back.
    void free();

    bool empty() const { return points.empty(); }
    size_t size() const { return points.size(); }
    const UnitPathPoint& last() const { return points.back(); }

    // Normalises in place; a vector of no length becomes (0, 1).
    static void normalizeStep(velmara::Vector2& vector);
    // The length of a vector whose squared length is q, by a fast inverse
    // square root; 0 for q of 0 or less.
    static float lengthOfSquare(float q);

    std::vector<UnitPathPoint> points;
};

} // namespace ruvo
