// Road autotiling over the map grid.
#include "game/level/RoadTiles.h"

namespace ruvo {

namespace {

// The road value at (column, row); a cell outside the map is no road.
int32_t roadAt(const int32_t roads[LevelGrid::kCellCount], int32_t column, int32_t row)
{
    if (!LevelGrid::isValidCell(column, row))
        return 0;
    return roads[LevelGrid::cellIndex(column, row)];
}

// Straight runs cycle through six codes, first to first+5: a previous piece inside that range
// continues with the next code, and anything else restarts at first. For example 133 gives 134,
// while 138 restarts at 133.
int32_t continueRun(int32_t previous, int32_t first)
{
    return previous >= first && previous <= first + 4 ? previous + 1 : first;
}

} // namespace

void buildRoadTiles(int32_t roads[LevelGrid::kCellCount])
{
    for (uint32_t index = 0; index < LevelGrid::kCellCount; ++index) {
        if (roads[index] == 0)
            continue;
        const GridCell cell = LevelGrid::cellFromIndex(index);
        const int32_t c = cell.column;
        const int32_t r = cell.row;
        // Up and left are read from the array being rewritten, so a neighbour already replaced
        // gives its tile code. Non-zero codes keep every mask bit unchanged.
        const int32_t up = roadAt(roads, c, r - 1);
        const int32_t left = roadAt(roads, c - 1, r);
        const int32_t mask = (up != 0 ? 1 : 0) | (roadAt(roads, c + 1, r) != 0 ? 2 : 0) |
                             (roadAt(roads, c, r + 1) != 0 ? 4 : 0) | (left != 0 ? 8 : 0);
        int32_t code;
        // Masks 0–4 give 128–132, 5 gives 133–138, 6–9 give 139–142, 10 gives 143–148 and 11–15
        // give 149–153.
        if (mask <= 4)
            code = kFirstRoadTile + mask;
        else if (mask == 5)
            code = continueRun(up, 133);
        else if (mask <= 9)
            code = 139 + (mask - 6);
        else if (mask == 10)
            code = continueRun(left, 143);
        else
            code = 149 + (mask - 11);
        roads[index] = code;
    }
}

} // namespace ruvo
