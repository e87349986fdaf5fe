// The waypoints of a walking unit: facing on push, walking by distance,
// cutting the corner at the destination, and the fast length.
#include "game/app/WorkCell.h"
#include "game/level/LevelGrid.h"
#include "game/level/UnitPath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ruvo;

namespace {

// Sets only the position. The cell and the facing keep their defaults of zero.
UnitPathPoint at(float x, float y)
{
    UnitPathPoint point;
    point.x = x;
    point.y = y;
    return point;
}

TEST(UnitPath, PointsStartEmptyAndSitAtCellCentresOrWorkPoints)
{
    const UnitPathPoint none;
    EXPECT_EQ(none.cell, 0u);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.stepX, 0);
    EXPECT_EQ(none.stepY, 0);

    UnitPathPoint centre;
    // setCell puts the point at the cell's centre (column + 0.5, row + 0.5), facing down.
    centre.setCell(LevelGrid::cellIndex(5, 9));
    EXPECT_FLOAT_EQ(centre.x, 5.5f);
    EXPECT_FLOAT_EQ(centre.y, 9.5f);
    EXPECT_EQ(centre.stepX, 0);
    EXPECT_EQ(centre.stepY, 1);

    WorkCell work;
    work.gridIndex = LevelGrid::cellIndex(7, 12);
    // The point stands at the cell's corner plus the internal shift (7 + 0.25, 12 + 0.75) and
    // faces along the work cell's direction.
    work.internalShift = velmara::Vector2{0.25f, 0.75f};
    work.direction = IntPoint{-1, 0};
    UnitPathPoint standing;
    standing.fromWorkCell(work);
    EXPECT_EQ(standing.cell, work.gridIndex);
    EXPECT_FLOAT_EQ(standing.x, 7.25f);
    EXPECT_FLOAT_EQ(standing.y, 12.75f);
    EXPECT_EQ(standing.stepX, -1);
    EXPECT_EQ(standing.stepY, 0);
}

TEST(UnitPath, EachPushedPointFacesThePointBeforeIt)
{
    UnitPath path;
    UnitPathPoint first = at(5.0f, 5.0f);
    first.stepX = 1;  // kept: nothing before it
    path.push(first);
    EXPECT_EQ(path.points[0].stepX, 1);

    path.push(at(5.0f, 3.0f));  // previous is below it: faces down
    EXPECT_EQ(path.points[1].stepX, 0);
    EXPECT_EQ(path.points[1].stepY, 1);
    path.push(at(7.0f, 5.0f));  // |dx| = |dy|: along y, upwards
    EXPECT_EQ(path.points[2].stepX, 0);
    EXPECT_EQ(path.points[2].stepY, -1);
    path.push(at(9.0f, 5.5f));  // previous lies left
    EXPECT_EQ(path.points[3].stepX, -1);
    EXPECT_EQ(path.points[3].stepY, 0);
    path.push(at(9.0f, 5.5f));  // the same place: sign of 0 is +1, along y
    EXPECT_EQ(path.points[4].stepX, 0);
    EXPECT_EQ(path.points[4].stepY, 1);

    // A null node is ignored. A real node is faced like a push: (9, 8) has the previous point (9,
    // 5.5) above it, so it faces up.
    path.pushNode(nullptr);
    EXPECT_EQ(path.size(), 5u);
    const UnitPathPoint node = at(9.0f, 8.0f);
    path.pushNode(&node);
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path.last().stepY, -1);
}

TEST(UnitPath, AppendedCellsAreCentresAndTheFirstOnAnEmptyPathHasNoFacing)
{
    UnitPath path;
    // Cell indices become centred points. Each point after the first faces the point before it.
    path.append({10, 11, 12});
    ASSERT_EQ(path.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const GridCell cell = LevelGrid::cellFromIndex(uint32_t(10 + i));
        EXPECT_EQ(path.points[i].cell, 10 + i);
        EXPECT_FLOAT_EQ(path.points[i].x, float(cell.column) + 0.5f);
        EXPECT_FLOAT_EQ(path.points[i].y, float(cell.row) + 0.5f);
    }
    EXPECT_EQ(path.points[0].stepX, 0);
    EXPECT_EQ(path.points[0].stepY, 0);
    // Cells 10 and 11 lie side by side in one row: each faces back left.
    EXPECT_EQ(path.points[1].stepX, -1);
    EXPECT_EQ(path.points[2].stepX, -1);
}

TEST(UnitPath, AdvanceWalksFromTheEndTowardsTheDestination)
{
    UnitPath single;
    single.push(at(3.0f, 3.0f));
    // With only one point there is nothing to walk towards, so the point stays where it is.
    single.advance(5.0f);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single.last().x, 3.0f);

    // Destination (0, 0), then (0, 2), current (2, 2).
    UnitPath path;
    path.push(at(0.0f, 0.0f));
    path.push(at(0.0f, 2.0f));
    path.push(at(2.0f, 2.0f));
    // Walking 0.5 from (2, 2) towards (0, 2) gives (1.5, 2), facing left.
    path.advance(0.5f);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_NEAR(path.last().x, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(path.last().y, 2.0f);
    EXPECT_EQ(path.last().stepX, -1);
    EXPECT_EQ(path.last().stepY, 0);

    // Exactly the rest of the way to (0, 2): the unit stands on it.
    // (The fast length may leave a sliver of the distance over.)
    path.advance(path.last().x);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_FLOAT_EQ(path.last().x, 0.0f);
    EXPECT_NEAR(path.last().y, 2.0f, 1e-3f);

    // More than the whole way: only the destination is left.
    path.advance(10.0f);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_FLOAT_EQ(path.last().y, 0.0f);

    // Nothing moves for no distance or a negative one.
    UnitPath still;
    still.push(at(0.0f, 0.0f));
    still.push(at(0.0f, 4.0f));
    still.advance(0.0f);
    still.advance(-1.0f);
    EXPECT_FLOAT_EQ(still.last().y, 4.0f);
}

TEST(UnitPath, AdvanceAcrossACornerKeepsTheRestOfTheDistance)
{
    UnitPath path;
    path.push(at(0.0f, 0.0f));
    path.push(at(0.0f, 2.0f));
    path.push(at(2.0f, 2.0f));
    // From (2, 2), two units reach (0, 2) and the third carries on towards (0, 0). That ends at
    // (0, 1), facing up.
    path.advance(3.0f);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_FLOAT_EQ(path.last().x, 0.0f);
    EXPECT_NEAR(path.last().y, 1.0f, 1e-3f);
    EXPECT_EQ(path.last().stepX, 0);
    EXPECT_EQ(path.last().stepY, -1);
}

TEST(UnitPath, ShortcutDropsOnlyATrueCornerAtTheDestination)
{
    UnitPath path;
    path.push(at(0.0f, 0.0f));
    path.push(at(0.0f, 1.0f));
    path.push(at(1.0f, 1.0f));
    path.push(at(2.0f, 1.0f));
    // The destination is the first point pushed. The corner at (0, 1) next to it is dropped, so
    // (1, 1) becomes points[1].
    path.shortcut();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_FLOAT_EQ(path.points[1].x, 1.0f);

    UnitPath two;
    two.push(at(0.0f, 0.0f));
    two.push(at(0.0f, 1.0f));
    // With two points there is no corner to cut.
    two.shortcut();
    EXPECT_EQ(two.size(), 2u);
}

TEST(UnitPath, LengthsAreTheFastSquareRoot)
{
    EXPECT_FLOAT_EQ(UnitPath::lengthOfSquare(1.0f), 1.0f);
    // The fast root stays within a relative error of 1e-4 of std::sqrt. Zero and negative inputs
    // give 0.
    EXPECT_NEAR(UnitPath::lengthOfSquare(25.0f), 5.0f, 5.0f * 3e-5f);
    EXPECT_EQ(UnitPath::lengthOfSquare(0.0f), 0.0f);
    EXPECT_EQ(UnitPath::lengthOfSquare(-4.0f), 0.0f);
    for (float q = 0.01f; q < 2000.0f; q *= 1.7f)
        EXPECT_NEAR(UnitPath::lengthOfSquare(q), std::sqrt(q), std::sqrt(q) * 1e-4f) << q;

    UnitPath path;
    EXPECT_EQ(path.length(), 0.0f);
    path.push(at(0.0f, 0.0f));
    path.push(at(3.0f, 4.0f));
    path.push(at(3.0f, 5.0f));
    // The length is the sum of the segment lengths: 5 + 1 = 6.
    EXPECT_NEAR(path.length(), 6.0f, 1e-3f);
}

TEST(UnitPath, NormalizeStepGivesUnitVectorsAndDownForNone)
{
    velmara::Vector2 none{0.0f, 0.0f};
    // A zero or near-zero step becomes (0, 1), facing down.
    UnitPath::normalizeStep(none);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 1.0f);
    velmara::Vector2 tiny{1e-8f, 0.0f};
    UnitPath::normalizeStep(tiny);
    EXPECT_EQ(tiny.y, 1.0f);
    velmara::Vector2 v{-3.0f, 4.0f};
    UnitPath::normalizeStep(v);
    EXPECT_NEAR(v.x, -0.6f, 1e-4f);
    EXPECT_NEAR(v.y, 0.8f, 1e-4f);
}

TEST(UnitPath, EraseClearAndFreeEmptyThePath)
{
    UnitPath path;
    path.append({1, 2, 3});
    // An index past the end is ignored. Index 1 then removes the middle point.
    path.eraseWaypoint(7);
    EXPECT_EQ(path.size(), 3u);
    path.eraseWaypoint(1);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path.points[1].cell, 3u);
    path.clear();
    EXPECT_TRUE(path.empty());
    path.append({4});
    path.free();
    EXPECT_TRUE(path.empty());
    // Advancing or cutting corners on an empty path does nothing.
    path.advance(1.0f);
    path.shortcut();
    EXPECT_TRUE(path.empty());
}

} // namespace
