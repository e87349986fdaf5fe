// The map's row table and the cell conversions.
#include "game/level/LevelGrid.h"

namespace ruvo {

// Each row's total is its own cell count plus the previous row's total, so the last total equals
// kCellCount (468); changing one row's cell count means updating every later total.
const LevelGrid::Row LevelGrid::s_rows[kRowCount] = {
    {1284, 12, 3, 3, 17},    {1076, 2, 6, 9, 14},    {928, 7, 9, 18, 12},    {780, 12, 11, 29, 10},
    {572, 2, 15, 44, 7},     {424, 7, 17, 61, 5},    {276, 12, 20, 81, 3},   {68, 2, 23, 104, 0},
    {40, 37, 24, 128, 0},    {12, 72, 24, 152, 0},   {-16, 107, 24, 176, 0}, {16, 157, 24, 200, 1},
    {-12, 192, 24, 224, 1},  {20, 242, 24, 248, 2},  {-8, 277, 24, 272, 2},  {24, 327, 24, 296, 3},
    {-4, 362, 24, 320, 3},   {28, 412, 24, 344, 4},  {0, 447, 24, 368, 4},   {-28, 482, 23, 391, 4},
    {4, 532, 19, 410, 5},    {-24, 567, 17, 427, 5}, {8, 617, 14, 441, 6},   {-20, 652, 11, 452, 6},
    {12, 702, 8, 460, 7},    {-16, 737, 6, 466, 7},  {16, 787, 2, 468, 8},
};

namespace {

int32_t totalBefore(int32_t row)
{
    // Cells in all rows above the given row: for row 1 this is row 0's total, 3.
    return row == 0 ? 0 : LevelGrid::s_rows[row - 1].total;
}

} // namespace

bool LevelGrid::isValidCell(int32_t column, int32_t row)
{
    if (row < 0 || row >= kRowCount || column < 0)
        return false;
    const Row& r = s_rows[row];
    return column >= r.firstColumn && column < r.firstColumn + r.cells;
}

uint32_t LevelGrid::cellIndex(int32_t column, int32_t row)
{
    if (!isValidCell(column, row))
        return 0;
    // Adds the offset from the row's first column to the cells before the row. For example, column
    // 15 of row 1 (first column 14) gives 3 + 1 = 4.
    return static_cast<uint32_t>(totalBefore(row) + column - s_rows[row].firstColumn);
}

uint32_t LevelGrid::cellOrNone(int32_t column, int32_t row)
{
    return isValidCell(column, row) ? cellIndex(column, row) : kNoCell;
}

int32_t LevelGrid::rowOfCell(uint32_t index)
{
    // Finds the first row whose running total passes the index: index 3 skips row 0 (total 3) and
    // lands in row 1 (total 9).
    for (int32_t row = 0; row < kRowCount; ++row)
        if (static_cast<uint32_t>(s_rows[row].total) > index)
            return row;
    return kRowCount;
}

int32_t LevelGrid::cellInRow(uint32_t index)
{
    const int32_t row = rowOfCell(index);
    if (row >= kRowCount)
        return 0;
    return static_cast<int32_t>(index) - totalBefore(row);
}

GridCell LevelGrid::cellFromIndex(uint32_t index)
{
    const int32_t row = rowOfCell(index);
    if (row >= kRowCount)
        return {0, kRowCount};
    return {s_rows[row].firstColumn + cellInRow(index), row};
}

GridPoint LevelGrid::cellToScreen(uint32_t index)
{
    const int32_t row = rowOfCell(index);
    if (row >= kRowCount)
        return s_cellStep;
    const int32_t k = cellInRow(index);
    // Steps k cells along the row from its first pixel. Index 4 is k = 1 in row 1, giving (1076 +
    // 60, 2 + 15) = (1136, 17).
    return {s_rows[row].x + k * s_cellStep.x, s_rows[row].y + k * s_cellStep.y};
}

uint32_t LevelGrid::screenToCell(int32_t x, int32_t y)
{
    // The line through row 0's first cell along the cell step, at x. The
    // arithmetic runs in 64 bits so that any pixel, however far off the
    // map, gives a defined answer.
    const int64_t px = x;
    const int64_t py = y;
    const int64_t x0 = s_rows[0].x;
    const int64_t y0 = s_rows[0].y;
    // For row 0's first pixel (1284, 3), x = 1284 gives yLine = (0 + 180) / 60 = 3.
    const int64_t yLine = (15 * px - x0 * (y0 + 15) + y0 * (x0 + 60)) / 60;

    int64_t row = 0;
    int64_t base = 0;
    if (py > yLine) {
        // Each 42 pixels below that line moves one row down; any point on or above it falls in row
        // 0.
        row = (py - yLine) / 42 + 1;
        if (row >= kRowCount)
            return kNoCell;
        base = totalBefore(static_cast<int32_t>(row));
    }
    const int64_t xr = s_rows[row].x;
    const int64_t yr = s_rows[row].y;
    // This is the line through the row's first pixel along the row step. A point on or left of it
    // is the row's first cell, so (1284, 3) gives xLine 1284 and cell 0.
    const int64_t xLine = (-28 * py - yr * (xr - 28) + xr * (yr + 35)) / 35;
    if (px <= xLine)
        return static_cast<uint32_t>(base);
    // Each further 72 pixels right moves one index on, running past the row's end into later rows'
    // indices.
    const int64_t index = base + (px - xLine) / 72 + 1;
    return index > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(index);
}

} // namespace ruvo
