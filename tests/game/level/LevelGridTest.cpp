// The map grid: its row table, the index and pixel conversions and the
// hit test, over every cell and past both ends.
#include "game/level/LevelGrid.h"

#include <gtest/gtest.h>

#include <climits>

using ruvo::LevelGrid;

namespace {

void expectCell(ruvo::GridCell cell, int32_t column, int32_t row)
{
    EXPECT_EQ(cell.column, column);
    EXPECT_EQ(cell.row, row);
}

void expectPoint(ruvo::GridPoint point, int32_t x, int32_t y)
{
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
}

} // namespace

TEST(LevelGrid, RowTableIsOneLatticeAndAddsUpTo468Cells)
{
    // After adding row r, total counts the cells of rows 0 through r, so each row.total must be
    // that inclusive running sum.
    int32_t total = 0;
    for (int32_t r = 0; r < LevelGrid::kRowCount; ++r) {
        const LevelGrid::Row& row = LevelGrid::s_rows[r];
        total += row.cells;
        EXPECT_EQ(row.total, total) << "row " << r;
        const int32_t c = row.firstColumn;
        // Each row's first cell lies on one lattice: row 0 starts at column 17, so x = 264 + 1020
        // = 1284 and y = -243 + 255 = 12, the point checked for cell 0 further down.
        EXPECT_EQ(row.x, 264 + 60 * c - 28 * r) << "row " << r;
        EXPECT_EQ(row.y, -243 + 15 * c + 35 * r) << "row " << r;
        // No row may reach past column 27, the last column the round-trip test scans.
        EXPECT_LE(c + row.cells, 28) << "row " << r;
    }
    EXPECT_EQ(total, 468);
}

TEST(LevelGrid, CellIndexOfKnownAndInvalidCells)
{
    EXPECT_EQ(LevelGrid::cellIndex(17, 0), 0u);
    EXPECT_EQ(LevelGrid::cellIndex(0, 7), 81u);
    EXPECT_EQ(LevelGrid::cellIndex(0, 8), 104u);
    EXPECT_EQ(LevelGrid::cellIndex(9, 26), 467u);

    EXPECT_FALSE(LevelGrid::isValidCell(-1, 5));
    EXPECT_FALSE(LevelGrid::isValidCell(3, 27));
    EXPECT_FALSE(LevelGrid::isValidCell(2, 0));
    EXPECT_FALSE(LevelGrid::isValidCell(20, 0));   // right of row 0's last column
    EXPECT_FALSE(LevelGrid::isValidCell(5, -1));
    EXPECT_FALSE(LevelGrid::isValidCell(INT_MAX, INT_MAX));
    EXPECT_FALSE(LevelGrid::isValidCell(INT_MIN, 3));
    EXPECT_TRUE(LevelGrid::isValidCell(19, 0));
    // An invalid cell yields index 0, the same as the real cell (17, 0), so the index alone cannot
    // tell them apart and isValidCell must be asked first.
    EXPECT_EQ(LevelGrid::cellIndex(-1, 5), 0u);
    EXPECT_EQ(LevelGrid::cellIndex(3, 27), 0u);
    EXPECT_EQ(LevelGrid::cellIndex(2, 0), 0u);
}

TEST(LevelGrid, EveryValidCellRoundTripsAndLiesOnTheLattice)
{
    uint32_t next = 0;
    for (int32_t r = 0; r < LevelGrid::kRowCount; ++r) {
        for (int32_t c = 0; c < 28; ++c) {
            if (!LevelGrid::isValidCell(c, r))
                continue;
            const uint32_t index = LevelGrid::cellIndex(c, r);
            // ASSERT stops the test at the first gap in the numbering, so one misnumbered cell
            // does not set off a run of further failures.
            ASSERT_EQ(index, next) << c << "," << r;  // numbered row by row
            ++next;
            expectCell(LevelGrid::cellFromIndex(index), c, r);
            EXPECT_EQ(LevelGrid::rowOfCell(index), r);
            EXPECT_EQ(LevelGrid::cellInRow(index), c - LevelGrid::s_rows[r].firstColumn);
            expectPoint(LevelGrid::cellToScreen(index), 264 + 60 * c - 28 * r, -243 + 15 * c + 35 * r);
        }
    }
    EXPECT_EQ(next, 468u);
}

TEST(LevelGrid, IndicesPastTheMapGiveTheNoCellAnswers)
{
    expectCell(LevelGrid::cellFromIndex(467), 9, 26);
    for (uint32_t index : {468u, 469u, 100000u, UINT32_MAX}) {
        // Every out-of-range index, up to UINT32_MAX, gives these same answers; (60, 15) is a
        // fixed point, not the lattice point of (0, 27), which would be (-492, 702).
        expectCell(LevelGrid::cellFromIndex(index), 0, 27);
        EXPECT_EQ(LevelGrid::rowOfCell(index), 27);
        EXPECT_EQ(LevelGrid::cellInRow(index), 0);
        expectPoint(LevelGrid::cellToScreen(index), 60, 15);
    }
    expectPoint(LevelGrid::cellToScreen(0), 1284, 12);
    expectPoint(LevelGrid::cellToScreen(2), 1404, 42);
}

TEST(LevelGrid, HitTestFindsEveryCellAboveLeftOfItsPixel)
{
    for (uint32_t index = 0; index < LevelGrid::kCellCount; ++index) {
        const ruvo::GridPoint p = LevelGrid::cellToScreen(index);
        // The pixel 20 left of and 10 above a cell's point must map back to that cell.
        EXPECT_EQ(LevelGrid::screenToCell(p.x - 20, p.y - 10), index) << "cell " << index;
    }
}

TEST(LevelGrid, HitTestOffTheMap)
{
    EXPECT_EQ(LevelGrid::screenToCell(700, -1000), 0u);       // far above: row 0
    // Below the map the hit test answers 468, one past the last index, instead of clamping to a
    // real cell.
    EXPECT_EQ(LevelGrid::screenToCell(700, 2000), 468u);      // below the last row
    EXPECT_EQ(LevelGrid::screenToCell(0, 0), 104u);        // the map's top-left: row 8's band
    // Off-map answers can exceed 468, so a result of 468 or more means no cell.
    EXPECT_EQ(LevelGrid::screenToCell(300, 850), 471u);       // right of row 26: past the map
    // Extreme pixels give a defined answer instead of overflowing.
    EXPECT_EQ(LevelGrid::screenToCell(INT_MIN, INT_MIN), 0u);
    EXPECT_EQ(LevelGrid::screenToCell(INT_MAX, INT_MAX), 468u);
    EXPECT_GE(LevelGrid::screenToCell(INT_MAX, INT_MIN), 468u);
    EXPECT_EQ(LevelGrid::screenToCell(INT_MIN, INT_MAX), 468u);
}
