// The statue tower: which ghost it strikes and when, the edges of its area,
// a tower that cannot strike, a tower ready at once after its work, and the
// area display over the level's hovered tower.
#include "game/level/LevelGrid.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelRuvo.h"
#include "tests/game/objects/LevelFileFixture.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <map>

using namespace ruvo;
using velmara::test::cell;

#ifdef RUVO_DATA_DIR

namespace {

constexpr const char* kFlash = "sound/ruvo_flash.ogg";
constexpr int32_t kColumn = 12;
constexpr int32_t kRow = 12;

class Tower : public testsupport::ProductionFixture<LevelRuvo> {
protected:
    Tower() : ProductionFixture(4, 4) {}

    LevelGhost* ghost(int32_t column, int32_t row, uint32_t lives, uint32_t state = 1)
    {
        auto* made = new LevelGhost(cell(column, row));
        made->lives = lives;
        made->state = state;
        level.ghosts.push_back(made);
        return made;
    }
    // Frames until the tower has a target, at most ten seconds; how many.
    int untilTarget(LevelRuvo& tower)
    {
        int frames = 0;
        for (; frames < 300 && tower.target == nullptr; ++frames)
            step(tower);
        return frames;
    }
    // Runs an action of the tower to its end as a worker would.
    static void work(LevelRuvo& tower, uint32_t bit)
    {
        tower.startAction(bit);
        for (int n = 0; n < 30 * 60 && !tower.progressAction(bit, kFrame); ++n)
            step(tower);
        tower.completeAction();
    }
};

TEST_F(Tower, ItStrikesTheGhostOneBoltKillsOverANearerStrongerOneAtAThirdOfTheStrike)
{
    LevelRuvo* tower = add(4, false, cell(kColumn, kRow));  // power 4, area 5
    LevelGhost* strong = ghost(kColumn + 1, kRow, 5);
    LevelGhost* weak = ghost(kColumn + 3, kRow + 2, 3);
    untilTarget(*tower);
    ASSERT_EQ(tower->target, weak);
    EXPECT_FLOAT_EQ(tower->reloadTimer, 1.5f);
    for (int n = 0; n < 14; ++n)
        step(*tower);
    EXPECT_EQ(weak->lives, 3u) << "the bolt has not struck yet";
    EXPECT_GT(tower->strikeGlow[0].alpha, 0);
    step(*tower);
    EXPECT_EQ(weak->lives, 0u);
    EXPECT_EQ(weak->appearFactor, 1.0f);
    EXPECT_EQ(strong->lives, 5u);
    EXPECT_EQ(sounds.count(kFlash), 1);
    EXPECT_EQ(tower->target, nullptr);

    // Without a ghost it kills the nearest is struck; of two it kills at
    // the same lives, the attacking one.
    auto* flying = ghost(kColumn - 1, kRow, 2, 1);
    auto* attacking = ghost(kColumn + 4, kRow, 2, 2);
    EXPECT_EQ(tower->findTarget(), attacking);
    flying->lives = 0;
    attacking->lives = 0;
    EXPECT_EQ(tower->findTarget(), strong);
}

TEST_F(Tower, ItsAreaReachesAsFarBeyondTheFootprintOnEverySide)
{
    // Area 3 about the 2 x 2 footprint of columns and rows 11 .. 12.
    LevelRuvo* tower = add(2, false, cell(kColumn, kRow));
    ASSERT_EQ(tower->area, 3u);
    const struct {
        int32_t column;
        int32_t row;
        bool inside;
    } cases[] = {
        {kColumn - 4, kRow, true},  {kColumn - 5, kRow, false}, {kColumn + 3, kRow, true},
        {kColumn + 4, kRow, false}, {kColumn, kRow - 4, true},  {kColumn, kRow - 5, false},
        {kColumn, kRow + 3, true},  {kColumn, kRow + 4, false}, {kColumn - 4, kRow + 3, true},
    };
    for (const auto& entry : cases) {
        level.clear();
        tower = add(2, false, cell(kColumn, kRow));
        LevelGhost* made = ghost(entry.column, entry.row, 3);
        EXPECT_EQ(tower->findTarget(), entry.inside ? made : nullptr) << entry.column << ", " << entry.row;
    }
    // Ghosts that are not flying or attacking, or have no lives, are no
    // targets.
    level.clear();
    tower = add(2, false, cell(kColumn, kRow));
    ghost(kColumn, kRow, 3, 3);
    ghost(kColumn, kRow, 3, 0);
    ghost(kColumn, kRow, 0, 1);
    EXPECT_EQ(tower->findTarget(), nullptr);
}

TEST_F(Tower, AGhostThatDiesInTheWindUpIsDroppedAndTheSearchWaitsForTheReload)
{
    LevelRuvo* tower = add(2, false, cell(kColumn, kRow));  // reload 2.5 s
    LevelGhost* first = ghost(kColumn + 1, kRow, 2);
    untilTarget(*tower);
    ASSERT_EQ(tower->target, first);
    for (int n = 0; n < 5; ++n)
        step(*tower);
    first->lives = 0;  // killed by a kick
    first->state = 3;
    step(*tower);
    EXPECT_EQ(tower->target, nullptr);
    ghost(kColumn - 1, kRow, 2);
    // Dropped 6 frames after the choice; the next choice 2.5 s (75 frames,
    // one more for the sum's rounding) after the first.
    EXPECT_NEAR(untilTarget(*tower), 75 - 6, 1);
    EXPECT_EQ(sounds.count(kFlash), 0);
}

TEST_F(Tower, ARuinedOrWorkingTowerNeverStrikesAndItsTimersStandStill)
{
    for (const bool ruined : {true, false}) {
        level.clear();
        LevelRuvo* tower = add(3, ruined, cell(kColumn, kRow));
        LevelGhost* near = ghost(kColumn, kRow + 1, 1);
        if (!ruined)
            tower->startAction(128);
        const float reload = tower->reloadTimer;
        const float strike = tower->strikeTimer;
        for (int n = 0; n < 90; ++n) {
            tower->update(kFrame);
            tower->simulate(kFrame);
        }
        EXPECT_EQ(tower->target, nullptr);
        EXPECT_EQ(near->lives, 1u);
        EXPECT_EQ(tower->reloadTimer, reload);
        EXPECT_EQ(tower->strikeTimer, strike);
    }
    EXPECT_EQ(sounds.count(kFlash), 0);
}

TEST_F(Tower, AFinishedBuildUpgradeOrRepairLeavesItReadyWithItsGradesProtection)
{
    LevelRuvo* tower = add(0, false, cell(kColumn, kRow));
    work(*tower, 32);
    EXPECT_EQ(tower->grade, 1u);
    EXPECT_EQ(tower->reloadTimer, -1.0f);
    EXPECT_EQ(tower->strikeTimer, -1.0f);
    work(*tower, 128);
    EXPECT_EQ(tower->grade, 2u);
    EXPECT_EQ(tower->power, 2u);
    LevelGhost* near = ghost(kColumn + 1, kRow + 1, 5);
    step(*tower);
    EXPECT_EQ(tower->target, near) << "it searches in its first step";

    // A repaired grade-3 ruin strikes as a grade-3 tower again.
    level.clear();
    tower = add(3, true, cell(kColumn, kRow));
    work(*tower, 64);
    EXPECT_FALSE(tower->ruined);
    EXPECT_EQ(tower->grade, 3u);
    EXPECT_EQ(tower->power, 3u);
    EXPECT_EQ(tower->area, 4u);
    EXPECT_EQ(tower->maxLives, 20u);
}

TEST_F(Tower, TheStrikeLightsTheGlowsAndTheBoltSitsOnTheGhost)
{
    LevelRuvo* tower = add(4, false, cell(kColumn, kRow));
    LevelGhost* target = ghost(kColumn + 1, kRow, 9);
    untilTarget(*tower);
    ASSERT_EQ(tower->target, target);
    velmara::test::RecordingRender2D render;
    // Half way: the outer glows full, the inner one out, the bolt on the
    // ghost.
    tower->strikeTimer = 0.75f;
    tower->update(0.0f);
    EXPECT_EQ(tower->strikeGlow[0].alpha, 255);
    EXPECT_EQ(tower->strikeGlow[1].alpha, 255);
    EXPECT_EQ(tower->strikeGlow[2].alpha, 0);
    const LevelPoint at = target->tileToScreen();
    EXPECT_EQ(tower->lightning.x, at.x);
    EXPECT_EQ(tower->lightning.y, at.y);
    tower->draw(kLayerBody);
    EXPECT_EQ(render.countOf(&tower->strikeGlow[1]), 1u) << "the second glow from grade 4";
    // No strike: nothing glows.
    tower->strikeTimer = 0.0f;
    tower->update(0.0f);
    EXPECT_EQ(tower->strikeGlow[0].alpha, 0);
    EXPECT_EQ(tower->lightning.alpha, 0);
}

TEST_F(Tower, TheAreaAtTheMapsEdgeShowsOnlyTheCellsOnTheMap)
{
    // Area 3 about column 0, row 8: columns -4 .. 3, rows 4 .. 11.
    LevelRuvo* tower = add(2, false, cell(0, 8));
    tower->areaDisplay.showing = true;
    tower->areaDisplay.update(2.0f);
    velmara::test::RecordingRender2D render;
    tower->draw(kLayerGroundInterface);
    std::map<uint32_t, int> tiles;
    for (const auto& drawn : render.drawn)
        ++tiles[drawn.frame];
    EXPECT_EQ(render.drawn.size(), 20u);
    EXPECT_EQ(tiles, (std::map<uint32_t, int>{{66, 12}, {67, 5}, {69, 2}, {70, 1}}));
    const GridPoint corner = LevelGrid::cellToScreen(cell(3, 11));
    EXPECT_EQ(render.drawn.back().x, corner.x);
    EXPECT_EQ(render.drawn.back().y, corner.y);
}

class TowerHover : public testsupport::LevelFileFixture<LevelRuvo> {
protected:
    void SetUp() override
    {
        LevelFileFixture::SetUp();
        velmara::test::LevelWriter file("lvl_test");
        file.settings(100, 100, 0, 0, 0, 600);
        file.task("resource", "wood", 1000);
        file.object("building", cell(kColumn, kRow)).set("type", "ruvo").set("grade", 2ll);
        load(file);
        tower = first<LevelRuvo>();
        ASSERT_NE(tower, nullptr);
    }
    // Frames with the pointer on the map point for that many seconds.
    void point(const LevelPoint& map, float seconds)
    {
        const LevelPoint cursor{map.x - level.cameraOffset().x, map.y};
        for (float t = 0.0f; t < seconds; t += kFrame) {
            level.update(kFrame, &cursor);
            level.simulate(kFrame);
        }
    }
    LevelPoint onTower() const { return velmara::test::pixelOf(tower->entranceCell()); }

    LevelRuvo* tower = nullptr;
};

TEST_F(TowerHover, TheAreaRisesAfterTwoSecondsOnTheTowerAndFallsOnceThePointerLeaves)
{
    const LevelPoint away = velmara::test::pixelOf(cell(8, 20));
    point(onTower(), 1.5f);
    ASSERT_EQ(level.hoverObject, tower);
    point(away, 0.1f);
    point(onTower(), 1.5f);
    EXPECT_EQ(tower->areaDisplay.opacity, 0.0f) << "leaving the tower starts the wait again";
    point(onTower(), 0.9f);
    EXPECT_TRUE(tower->areaDisplay.showing);
    EXPECT_GT(tower->areaDisplay.opacity, 0.1f);
    EXPECT_LT(tower->areaDisplay.opacity, 0.5f);
    const float shown = tower->areaDisplay.opacity;
    point(away, 0.2f);
    EXPECT_FALSE(tower->areaDisplay.showing);
    EXPECT_LT(tower->areaDisplay.opacity, shown);
    point(away, 1.0f);
    EXPECT_EQ(tower->areaDisplay.opacity, 0.0f);
}

} // namespace

#endif
