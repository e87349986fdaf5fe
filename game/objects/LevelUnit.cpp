/*
 * Keeps a unit's grid cell and its fractional position, in cell units with a cell's centre at .5,
 * in step with each other. goTo asks the level for a route to work cells, then builds the path
 * with the target's work point first and the unit's own point last. moveAlongPath advances that
 * path and copies the current waypoint into x, y, the cell and the facing. tileToScreen and faced
 * turn that state into a screen point and an animation name.
 */
#include "game/objects/LevelUnit.h"

#include "game/app/WorkCell.h"
#include "game/level/LevelGrid.h"

#include <cmath>

namespace ruvo {

LevelUnit::LevelUnit(uint32_t cell) : cellIndex(cell)
{
    const GridCell at = LevelGrid::cellFromIndex(cell);
    // Centre of the cell: column 4, row 7 gives x 4.5, y 7.5.
    x = float(at.column) + 0.5f;
    y = float(at.row) + 0.5f;
}

LevelUnit::~LevelUnit()
{
    job.clear();
}

LevelPoint LevelUnit::tileToScreen() const
{
    const GridPoint p = LevelGrid::cellToScreen(cellIndex);
    // One minus the fractional part: at x 4.5 fx is 0.5, at x 4.0 fx is 1.0, so a whole column
    // step is taken back from the cell's screen point.
    const float fx = 1.0f - (x - std::trunc(x));
    const float fy = 1.0f - (y - std::trunc(y));
    const GridPoint column = LevelGrid::s_cellStep;
    const GridPoint row = LevelGrid::s_rowStep;
    // Each product is truncated on its own.
    return LevelPoint{p.x - int32_t(float(column.x) * fx) - int32_t(float(row.x) * fy),
                      p.y - int32_t(float(column.y) * fx) - int32_t(float(row.y) * fy)};
}

void LevelUnit::moveAlongPath(float distance)
{
    path.advance(distance);
    // An exhausted path leaves the position, the cell and the facing exactly as they were.
    if (path.empty())
        return;
    const UnitPathPoint& current = path.last();
    x = current.x;
    y = current.y;
    // The cell is the integer part of the position, so x 4.99 still lies in column 4.
    const int32_t column = int32_t(std::trunc(x));
    const int32_t row = int32_t(std::trunc(y));
    // A position off the map keeps the cell the unit stood on.
    if (LevelGrid::isValidCell(column, row))
        cellIndex = LevelGrid::cellIndex(column, row);
    // The facing is the step stored in the waypoint, so it changes only while the path has points.
    direction = IntPoint{current.stepX, current.stepY};
}

std::string LevelUnit::faced(const char* base) const
{
    // The default covers a facing of (0, 0). Up is tested first, so (1, -1) gives "_up" and (1, 1)
    // gives "_right".
    const char* suffix = "_down";
    if (direction.y < 0)
        suffix = "_up";
    else if (direction.x > 0)
        suffix = "_right";
    else if (direction.y > 0)
        suffix = "_down";
    else if (direction.x < 0)
        suffix = "_left";
    return std::string(base) + suffix;
}

bool LevelUnit::goTo(const std::vector<WorkCell>& cells, uint32_t priority, bool unitsGrid)
{
    // With no level or no route the previous path is left untouched, because path.clear only runs
    // after a route is found.
    if (level == nullptr)
        return false;
    std::vector<uint32_t> route;
    if (!level->findRouteFrom(cells, cellIndex, priority, route, unitsGrid))
        return false;
    path.clear();
    // The work point of the cell the route ends on, then the cells back
    // towards the unit, then the unit's own point as the current one.
    for (const WorkCell& cell : cells) {
        // Only the first matching work cell is pushed, and priority 0 accepts a cell of any
        // priority. When none matches, the path starts with the route's cells alone.
        if (cell.gridIndex == route.front() && (priority == 0 || cell.priority == priority)) {
            UnitPathPoint point;
            point.fromWorkCell(cell);
            path.push(point);
            break;
        }
    }
    path.append(route);
    path.shortcut();
    startWhereStanding();
    return true;
}

void LevelUnit::startWhereStanding()
{
    // The comparison is exact, so a path whose last point differs by any fraction gets a new
    // standing point.
    if (!path.empty() && path.last().x == x && path.last().y == y)
        return;
    UnitPathPoint point;
    point.cell = cellIndex;
    point.x = x;
    point.y = y;
    path.push(point);
}

} // namespace ruvo
