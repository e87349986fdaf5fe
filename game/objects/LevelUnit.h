// The root of everything that moves on a level's map: its cell, its
// position in cell units, its facing, its job and the path it walks. Units
// are not map objects: their owner holds them by pointer and deletes them.
#pragma once

#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/level/LevelJob.h"
#include "game/level/UnitPath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruvo {

struct WorkCell;

class LevelUnit {
public:
    // At the centre of the cell, facing down, with no job and no path.
    explicit LevelUnit(uint32_t cell = 0);
    // Releases the job's target.
    virtual ~LevelUnit();
    LevelUnit(const LevelUnit&) = delete;
    LevelUnit& operator=(const LevelUnit&) = delete;

    // The screen point of the unit's position on the map.
    LevelPoint tileToScreen() const;
    // Walks the path by a distance in cell units; the unit then stands on
    // the current waypoint, in its cell, with its facing.
    void moveAlongPath(float distance);
    // The animation name of the base for the unit's facing: "_up",
    // "_right", "_down" or "_left" appended; down without a facing.
    std::string faced(const char* base) const;
    // Plans a route from the unit's cell to the work cells (priority 0:
    // any) over the units' grid, or the second grid when the flag is
    // false, and makes it the path: true when there is one.
    bool goTo(const std::vector<WorkCell>& cells, uint32_t priority, bool unitsGrid);
    // Puts the point the unit stands on last on a new path, as its current
    // point: a route leaves out the cell it starts from, and the walk
    // starts where the unit is. A path that already ends there is kept.
    void startWhereStanding();

    uint32_t cellIndex;
    float x;
    float y;
    IntPoint direction{0, 1};
    LevelJob job;
    UnitPath path;
    // Not owned; set by the owner.
    Level* level = nullptr;
};

} // namespace ruvo
