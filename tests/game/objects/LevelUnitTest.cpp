// The unit base: where a unit stands, its screen point and walking its path.
#include "game/level/LevelGrid.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelUnit.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

// A unit made at cell (6, 14) stands at x 6.5, y 14.5, its column and row plus a half. It faces
// (0, 1) and starts with no job target, an empty path and no level.
TEST(LevelUnit, AUnitMadeAtACellStandsAtItsCentreFacingDownWithoutAJob)
{
    const uint32_t cell = LevelGrid::cellIndex(6, 14);
    LevelUnit unit(cell);
    EXPECT_EQ(unit.cellIndex, cell);
    EXPECT_FLOAT_EQ(unit.x, 6.5f);
    EXPECT_FLOAT_EQ(unit.y, 14.5f);
    EXPECT_EQ(unit.direction.x, 0);
    EXPECT_EQ(unit.direction.y, 1);
    EXPECT_EQ(unit.job.target, nullptr);
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.level, nullptr);
}

TEST(LevelUnit, TileToScreenTruncatesEachStepOnItsOwn)
{
    // At a cell's centre the drawn point is 16 pixels left of and 24 above the cell's screen
    // point, for cell 0 as for the others listed.
    for (const uint32_t cell : {0u, 81u, 200u, 467u}) {
        LevelUnit unit(cell);
        const GridPoint p = LevelGrid::cellToScreen(cell);
        const LevelPoint screen = unit.tileToScreen();
        EXPECT_EQ(screen.x, p.x - 16) << cell;
        EXPECT_EQ(screen.y, p.y - 24) << cell;
    }
    LevelUnit corner(LevelGrid::cellIndex(5, 9));
    corner.x = 5.0f;  // the cell's corner: both fractions 1
    corner.y = 9.0f;
    const GridPoint p = LevelGrid::cellToScreen(corner.cellIndex);
    EXPECT_EQ(corner.tileToScreen().x, p.x - 60 + 28);
    EXPECT_EQ(corner.tileToScreen().y, p.y - 15 - 35);
}

TEST(LevelUnit, MovingAlongThePathTakesTheWaypointsCellAndFacing)
{
    LevelUnit unit(LevelGrid::cellIndex(5, 9));
    // The path is walked from its back. Its last entry (5, 9) is where the unit stands, so the
    // next waypoint is (6, 9) and the walk ends at (8, 9).
    unit.path.append({LevelGrid::cellIndex(8, 9), LevelGrid::cellIndex(7, 9), LevelGrid::cellIndex(6, 9),
                      LevelGrid::cellIndex(5, 9)});
    // From x 5.5 a move of 1.5 reaches x 7.0, the left edge of column 7, so the unit's cell is
    // already (7, 9) and it faces (1, 0).
    unit.moveAlongPath(1.5f);
    EXPECT_EQ(unit.cellIndex, LevelGrid::cellIndex(7, 9));
    EXPECT_NEAR(unit.x, 7.0f, 1e-3f);
    EXPECT_FLOAT_EQ(unit.y, 9.5f);
    EXPECT_EQ(unit.direction.x, 1);
    EXPECT_EQ(unit.direction.y, 0);
    // A move longer than what is left of the path stops at its end, keeping the final waypoint as
    // the path's one entry.
    unit.moveAlongPath(10.0f);
    EXPECT_EQ(unit.cellIndex, LevelGrid::cellIndex(8, 9));
    EXPECT_EQ(unit.path.size(), 1u);

    // Nothing to walk: the unit stays.
    LevelUnit idle(30);
    idle.moveAlongPath(3.0f);
    EXPECT_EQ(idle.cellIndex, 30u);
}

TEST(LevelUnit, AWaypointOffTheMapKeepsTheCellTheUnitStoodOn)
{
    // Column -1 of row 7: read as a cell, it would be cell 0.
    LevelUnit unit(LevelGrid::cellIndex(1, 7));
    UnitPathPoint outside;
    outside.x = -1.5f;
    outside.y = 7.5f;
    unit.path.push(outside);
    unit.path.push(outside);
    unit.moveAlongPath(0.1f);
    EXPECT_FLOAT_EQ(unit.x, -1.5f);
    EXPECT_EQ(unit.cellIndex, LevelGrid::cellIndex(1, 7));
}

// Counts are the creator's one plus the job's. Assign takes one on the new target and gives back
// the old target's, and assigning a job to itself leaves the count at 2.
TEST(LevelUnit, TheJobHoldsOneReferenceToItsTarget)
{
    LevelHut* hut = new LevelHut(55);
    LevelHut* other = new LevelHut(56);
    {
        LevelUnit unit(3);
        unit.job.assign(LevelJob{hut, 2, 3});
        EXPECT_EQ(hut->count(), 2u);
        EXPECT_EQ(unit.job.actionBit, 2u);
        EXPECT_EQ(unit.job.priority, 3u);
        unit.job.assign(unit.job);  // itself: the target stays alive
        EXPECT_EQ(hut->count(), 2u);
        unit.job.assign(LevelJob{other, 64, 1});
        EXPECT_EQ(hut->count(), 1u);
        EXPECT_EQ(other->count(), 2u);
    }
    // Ending the unit gave back its job's reference to other.
    EXPECT_EQ(other->count(), 1u);
    // A job built directly takes no reference, hence the explicit addRef. Clear gives it back and
    // zeroes the action bit, and a second clear leaves the count alone.
    LevelJob job{hut, 4, 1};
    job.addRef();
    EXPECT_EQ(hut->count(), 2u);
    job.clear();
    EXPECT_EQ(hut->count(), 1u);
    EXPECT_EQ(job.actionBit, 0u);
    job.clear();
    hut->release();
    other->release();
}

} // namespace
