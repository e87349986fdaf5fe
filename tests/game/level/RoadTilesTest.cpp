// Road autotiling: tiles chosen by the neighbours, straight runs cycling
// through their variants.
#include "game/level/RoadTiles.h"

#include <gtest/gtest.h>

#include <vector>

using ruvo::LevelGrid;

namespace {

// Holds one value per map cell, where any nonzero value marks a road; set and at go through
// LevelGrid::isValidCell and cellIndex, so a test addresses cells by column and row in the grid's
// own layout and never computes indices itself.
struct Roads {
    int32_t cells[LevelGrid::kCellCount] = {};

    void set(int32_t column, int32_t row, int32_t kind = 1)
    {
        // ASSERT_TRUE in a void helper returns from the helper on failure, so an invalid
        // coordinate is reported before it can index outside the array.
        ASSERT_TRUE(LevelGrid::isValidCell(column, row));
        cells[LevelGrid::cellIndex(column, row)] = kind;
    }
    int32_t at(int32_t column, int32_t row) const { return cells[LevelGrid::cellIndex(column, row)]; }
};

} // namespace

TEST(RoadTiles, IsolatedCellsAndEndsTakeTheirMaskTile)
{
    Roads roads;
    roads.set(10, 12);
    // Kind 7 still ends up as tile 128, so the builder treats every nonzero value as road and
    // overwrites it with a tile number.
    roads.set(5, 20, 7);  // any kind is a road
    ruvo::buildRoadTiles(roads.cells);
    EXPECT_EQ(roads.at(10, 12), 128);
    EXPECT_EQ(roads.at(5, 20), 128);
    // A cell with no road keeps its 0 even when it borders a road.
    EXPECT_EQ(roads.at(11, 12), 0);
}

// The run is rows 8 to 17, so the ends get masks 4 and 1, and the eight inner cells get mask 5, up
// plus down, whose tiles repeat after six cells.
TEST(RoadTiles, VerticalRunCyclesThroughSixVariants)
{
    Roads roads;
    for (int32_t row = 8; row < 18; ++row)
        roads.set(10, row);
    ruvo::buildRoadTiles(roads.cells);
    EXPECT_EQ(roads.at(10, 8), 132);  // road only below
    const std::vector<int32_t> middle = {133, 134, 135, 136, 137, 138, 133, 134};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(roads.at(10, 9 + i), middle[size_t(i)]) << "row " << 9 + i;
    EXPECT_EQ(roads.at(10, 17), 129);  // road only above
}

TEST(RoadTiles, HorizontalRunCornersAndCrossings)
{
    Roads roads;
    for (int32_t column = 2; column < 10; ++column)
        roads.set(column, 14);
    ruvo::buildRoadTiles(roads.cells);
    // The expected numbers fit tiles laid out in mask order from 128, with masks 5 and 10 each
    // taking six slots: 16 masks plus 10 extra slots give 26 tiles, 128 to 153.
    EXPECT_EQ(roads.at(2, 14), 130);  // road only right
    for (int32_t column = 3; column < 9; ++column)
        EXPECT_EQ(roads.at(column, 14), 143 + (column - 3));
    EXPECT_EQ(roads.at(9, 14), 141);  // road only left: mask 8
    Roads cross;
    cross.set(10, 12);
    cross.set(10, 11);
    cross.set(11, 12);
    cross.set(10, 13);
    cross.set(9, 12);
    ruvo::buildRoadTiles(cross.cells);
    EXPECT_EQ(cross.at(10, 12), 153);  // all four
    EXPECT_EQ(cross.at(10, 11), 132);
    EXPECT_EQ(cross.at(11, 12), 141);
    EXPECT_EQ(cross.at(10, 13), 129);
    EXPECT_EQ(cross.at(9, 12), 130);
}

TEST(RoadTiles, MasksBeyondTheStraightPieces)
{
    // up + right = 3, right + down = 6, up + left = 9, up + right + left = 11.
    Roads roads;
    roads.set(10, 12);
    roads.set(10, 11);
    roads.set(11, 12);
    ruvo::buildRoadTiles(roads.cells);
    EXPECT_EQ(roads.at(10, 12), 131);

    Roads corner;
    corner.set(10, 12);
    corner.set(11, 12);
    corner.set(10, 13);
    ruvo::buildRoadTiles(corner.cells);
    EXPECT_EQ(corner.at(10, 12), 139);

    Roads tee;
    tee.set(10, 12);
    tee.set(10, 11);
    tee.set(9, 12);
    tee.set(11, 12);
    ruvo::buildRoadTiles(tee.cells);
    EXPECT_EQ(tee.at(10, 12), 149);
}

TEST(RoadTiles, CellsAtTheMapEdgeHaveNoNeighboursOutside)
{
    Roads roads;
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i)
        roads.cells[i] = 1;
    ruvo::buildRoadTiles(roads.cells);
    for (uint32_t i = 0; i < LevelGrid::kCellCount; ++i) {
        EXPECT_GE(roads.cells[i], 128);
        EXPECT_LE(roads.cells[i], 153);
    }
    // Column 17 starts row 0, so nothing lies above or to the left, and mask 2 + 4 = 6 gives 139.
    EXPECT_EQ(roads.at(17, 0), 139);  // first cell of row 0: right and down
}
