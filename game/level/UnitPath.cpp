/*
 * Moves a unit along a path of grid points. The back of points is the unit's current position and
 * the front is where the path ends. advance walks from the back toward the front and pops each
 * point it passes, and push and advance keep each point's step as the axis-aligned direction it
 * faces. lengthOfSquare gives the lengths that advance, shortcut and length use.
 */
#include "game/level/UnitPath.h"

#include "game/app/WorkCell.h"
#include "game/level/LevelGrid.h"

#include <bit>
#include <cmath>

namespace ruvo {

namespace {

int32_t signOf(float value)
{
    return value >= 0.0f ? 1 : -1;
}

float squaredDistance(const UnitPathPoint& a, const UnitPathPoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float distanceBetween(const UnitPathPoint& a, const UnitPathPoint& b)
{
    return UnitPath::lengthOfSquare(squaredDistance(a, b));
}

} // namespace

// Puts the point at the centre of its cell, for example index of column 3, row 2 at (3.5, 2.5),
// facing +y.
void UnitPathPoint::setCell(uint32_t index)
{
    const GridCell at = LevelGrid::cellFromIndex(index);
    cell = index;
    x = float(at.column) + 0.5f;
    y = float(at.row) + 0.5f;
    stepX = 0;
    stepY = 1;
}

void UnitPathPoint::fromWorkCell(const WorkCell& workCell)
{
    const GridCell at = LevelGrid::cellFromIndex(workCell.gridIndex);
    cell = workCell.gridIndex;
    x = float(at.column) + workCell.internalShift.x;
    y = float(at.row) + workCell.internalShift.y;
    stepX = workCell.direction.x;
    stepY = workCell.direction.y;
}

float UnitPath::lengthOfSquare(float q)
{
    // Zero, negatives and NaN all give 0, so the bit trick below only sees positive values.
    if (!(q > 0.0f))
        return 0.0f;
    // The subtraction wraps in unsigned arithmetic; the shift of the signed
    // result is arithmetic.
    const uint32_t bits = 0xBE800000u - std::bit_cast<uint32_t>(q);
    float y = std::bit_cast<float>(uint32_t(int32_t(bits) >> 1));
    // This line and the next refine y toward 1/sqrt(q) (the last is a Newton step), so q*y
    // approximates sqrt(q).
    y = std::fabs(y * (1.47f - 0.47f * q * y * y));
    y = y * (3.0f - q * y * y) / 2.0f;
    return q * y;
}

void UnitPath::normalizeStep(velmara::Vector2& vector)
{
    const float length = lengthOfSquare(vector.x * vector.x + vector.y * vector.y);
    // A vector too short to scale becomes the default facing (0, 1).
    if (length <= kEpsilon) {
        vector = velmara::Vector2{0.0f, 1.0f};
        return;
    }
    vector.x /= length;
    vector.y /= length;
}

void UnitPath::push(const UnitPathPoint& point)
{
    UnitPathPoint added = point;
    if (!points.empty()) {
        const float dx = points.back().x - point.x;
        const float dy = points.back().y - point.y;
        // The step points from the added point toward the previous back, which is where a walk
        // from it heads next. Ties go to the vertical axis, and a zero difference gives +1. For
        // example back (3.5, 2.5) and new (1.5, 2.5) give step (1, 0).
        if (std::fabs(dx) > std::fabs(dy)) {
            added.stepX = signOf(dx);
            added.stepY = 0;
        } else {
            added.stepX = 0;
            added.stepY = signOf(dy);
        }
    }
    points.push_back(added);
}

void UnitPath::append(const std::vector<uint32_t>& cells)
{
    // Each cell goes onto the back, so the list's last cell becomes the starting position. A first
    // point into an empty path keeps step (0, 0).
    for (const uint32_t cell : cells) {
        UnitPathPoint point;
        point.setCell(cell);
        point.stepX = 0;
        point.stepY = 0;
        push(point);
    }
}

void UnitPath::pushNode(const UnitPathPoint* node)
{
    if (node != nullptr)
        push(*node);
}

void UnitPath::advance(float distance)
{
    while (points.size() >= 2) {
        const UnitPathPoint& next = points[points.size() - 2];
        const float q = squaredDistance(next, points.back());
        // Squared values avoid a root for the test; a distance exactly reaching the next point
        // consumes it.
        if (distance * distance < q)
            break;
        // For example front (2.5, 3.5), middle (2.5, 0.5), back (0.5, 0.5) with distance 3: the
        // first segment of 2 is consumed, leaving about 1, and the back then moves to about (2.5,
        // 1.5) with step (0, 1).
        distance -= lengthOfSquare(q);
        points.pop_back();
    }
    // Stop with a single point left or once the distance is used up.
    if (points.size() < 2 || !(distance > 0.0f))
        return;
    UnitPathPoint& current = points.back();
    const UnitPathPoint& next = points[points.size() - 2];
    velmara::Vector2 direction{next.x - current.x, next.y - current.y};
    normalizeStep(direction);
    current.x += direction.x * distance;
    current.y += direction.y * distance;
    if (std::fabs(direction.x) >= std::fabs(direction.y)) {
        current.stepX = signOf(direction.x);
        current.stepY = 0;
    } else {
        current.stepX = 0;
        current.stepY = signOf(direction.y);
    }
}

void UnitPath::shortcut()
{
    if (points.size() < 3)
        return;
    // The sum of the two legs is never less than the direct distance, so the middle point is
    // erased unless the three lie on one line with it between, within lengthOfSquare's rounding.
    // This acts on the front three points, nearest the end of the path.
    const float around = distanceBetween(points[1], points[0]) + distanceBetween(points[2], points[1]);
    if (around * around > squaredDistance(points[2], points[0]))
        eraseWaypoint(1);
}

float UnitPath::length() const
{
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += distanceBetween(points[i], points[i - 1]);
    return total;
}

void UnitPath::eraseWaypoint(size_t index)
{
    if (index < points.size())
        points.erase(points.begin() + std::ptrdiff_t(index));
}

void UnitPath::free()
{
    points.clear();
    // shrink_to_fit asks the vector to release its storage, not just empty it.
    points.shrink_to_fit();
}

} // namespace ruvo
