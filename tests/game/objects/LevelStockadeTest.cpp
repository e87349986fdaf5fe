// The stockade over the data set's balance: a fence of segments in a row
// ordered with one click, broken by as many workers as it has segments for
// that many times one segment's wood, and left broken on every cell; no
// fence across a row's end; a fence counted again as it changes; broken
// obstacles are no ruins to repair.
#include "engine/input/Mouse.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "tests/game/objects/SavedForm.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/support/LevelPlacing.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <sstream>

using namespace ruvo;
using velmara::test::cell;
namespace mouse = velmara::input::mouse;

namespace {

#ifdef RUVO_DATA_DIR

class Stockade : public testsupport::ProductionFixture<LevelStockade> {
protected:
    Stockade() : ProductionFixture(0, 0) {}

    // The fence's segments in a row, counted by the level's first frame.
    std::vector<LevelStockade*> fence(int32_t column, int32_t row, int32_t length)
    {
        std::vector<LevelStockade*> segments;
        for (int32_t i = 0; i < length; ++i)
            segments.push_back(add(1, false, cell(column + i, row)));
        level.updateObjects(kFrame);
        return segments;
    }
    void click(const LevelObject* object)
    {
        const LevelPoint map = velmara::test::pixelOf(object->entranceCell());
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        level.handleInput(0.0f, LevelPoint{map.x - level.cameraOffset().x, map.y}, Level::kInputObjects);
    }
};

// Three segments take one order for three times one segment's workers and
// food; a click on any segment cancels it; three workers, one in front of
// each segment, break the fence into 15 wood once, not three times over.
TEST_F(Stockade, AFenceOfThreeIsOrderedAsOneAndYieldsThreeSegmentsWoodOnce)
{
    g_balance.objects.stockade.action.cost[kResourceFood] = 2;
    ASSERT_EQ(g_balance.objects.stockade.action.yield[kResourceWood], 5u);
    level.tasks[0].code = 779;  // break all stockades
    level.tasks[0].count = 1;
    const std::vector<LevelStockade*> segments = fence(8, 12, 3);
    for (int32_t i = 0; i < 3; ++i) {
        level.addWorker(new LevelWorker(cell(4 + i, 15)));
        level.workers.back()->state = kWorkerIdle;
    }
    level.rebuildOccupancy();
    level.stock[kResourceFood] = 10;
    const ActionDesc& record = *segments[1]->getActionDesc(1);
    EXPECT_EQ(record.workers, 3u);
    EXPECT_EQ(record.yield[kResourceWood], 15u);
    click(segments[1]);
    EXPECT_EQ(level.stock[kResourceFood], 4u);
    ASSERT_EQ(level.jobs.size(), 3u);
    click(segments[0]);  // the same fence: its order is withdrawn
    EXPECT_EQ(level.stock[kResourceFood], 10u);
    EXPECT_TRUE(level.jobs.empty());
    EXPECT_FALSE(segments[1]->actionRunning || segments[2]->actionRunning);
    click(segments[2]);
    ASSERT_EQ(level.jobs.size(), 3u);
    EXPECT_EQ(level.stock[kResourceFood], 4u);

    std::set<uint32_t> places;
    for (int frame = 0; frame < 1200 && level.state == kLevelRunning; ++frame) {
        level.update(kFrame, nullptr);
        level.simulate(kFrame);
        for (const LevelWorker* worker : level.workers) {
            if (worker->state == kWorkerWorking)
                places.insert(worker->cellIndex);
        }
    }
    EXPECT_EQ(places, (std::set<uint32_t>{cell(8, 13), cell(9, 13), cell(10, 13)}));
    EXPECT_EQ(level.state, kLevelCompletionImage);
    for (int frame = 0; frame < 300; ++frame) {
        level.updateObjects(kFrame);
        level.stepObjects(kFrame);
    }
    uint32_t wood = 0;
    for (const LevelDrop* drop : level.drops)
        wood += drop->content.amounts[kResourceWood];
    EXPECT_EQ(wood, 15u);
    for (int32_t column = 8; column <= 10; ++column) {
        const auto* broken = dynamic_cast<const LevelStockade*>(level.objectAtCell(cell(column, 12)));
        ASSERT_NE(broken, nullptr) << column;
        EXPECT_TRUE(broken->ruined && !broken->replaced);
        EXPECT_EQ(broken->getCurrentAction(), 0u);
    }
}

// Breaking the middle of a fence breaks its every segment, each leaving a
// broken one of the same look that saves as broken; the fence ends with
// its row.
TEST_F(Stockade, BreakingOneSegmentBreaksItsWholeRowButNotAcrossTheRowsEnd)
{
    const uint32_t last = uint32_t(LevelGrid::s_rows[12].total - 1);
    const std::vector<LevelStockade*> row = fence(LevelGrid::cellFromIndex(last).column - 2, 12, 3);
    LevelStockade* next = add(1, false, last + 1);
    level.updateObjects(kFrame);
    EXPECT_EQ(row[2]->chainLength, 2u);
    EXPECT_EQ(next->getActionDesc(1)->workers, 1u);

    row[0]->startAction(1);
    row[1]->completeAction();
    for (const LevelStockade* segment : row) {
        EXPECT_TRUE(segment->ruined && segment->replaced);
        const auto* broken = dynamic_cast<const LevelStockade*>(segment->replacement);
        ASSERT_NE(broken, nullptr);
        EXPECT_TRUE(broken->ruined);
        EXPECT_EQ(broken->mainFrames.current, 4 + segment->variant);
        EXPECT_EQ(broken->cellIndex, segment->cellIndex);
    }
    EXPECT_EQ(row[0]->output[kResourceWood] + row[1]->output[kResourceWood] + row[2]->output[kResourceWood], 15u);
    EXPECT_FALSE(next->ruined);

    EXPECT_EQ(testsupport::savedForm(*row[0]->replacement), "<building type=\"stockade\" destroyed=\"true\" position=\"" +
                              std::to_string(row[0]->cellIndex) + "\"/>");
}

// While it waits for its order a fence follows its segments: one that
// falls parts it in two, one set beside its end lengthens it, one the level
// swaps for another object shortens it, and no walk along the fence reaches
// the segment that is gone.
TEST_F(Stockade, AFenceIsCountedAgainWhenASegmentFallsComesOrGoes)
{
    const std::vector<LevelStockade*> segments = fence(8, 12, 4);
    EXPECT_EQ(segments[3]->getActionDesc(1)->workers, 4u);

    segments[1]->setRuined(true);
    level.updateObjects(kFrame);
    EXPECT_EQ(segments[0]->getActionDesc(1)->workers, 1u);
    EXPECT_EQ(segments[3]->getActionDesc(1)->workers, 2u);

    LevelStockade* added = add(1, false, cell(12, 12));
    level.updateObjects(kFrame);
    EXPECT_EQ(segments[2]->getActionDesc(1)->workers, 3u);
    EXPECT_EQ(added->getActionDesc(1)->workers, 3u);

    segments[3]->replaced = true;
    segments[3]->replacement = new LevelRock(cell(11, 12));
    const auto at = std::find(level.objects.begin(), level.objects.end(), segments[3]);
    ASSERT_NE(at, level.objects.end());
    level.swapReplacedObject(size_t(at - level.objects.begin()));
    level.updateObjects(kFrame);
    EXPECT_EQ(segments[2]->getActionDesc(1)->workers, 1u);
    EXPECT_EQ(added->getActionDesc(1)->workers, 1u);
    segments[2]->startAction(1);
    EXPECT_TRUE(segments[2]->actionRunning);
    EXPECT_FALSE(added->actionRunning);
}

// A repair-everything task waits for the ruined hut only, not for the
// broken rocks and fences that no one can repair.
TEST_F(Stockade, BrokenObstaclesAreNoRuinsToRepair)
{
    add(1, true, 45);
    auto* rock = new LevelRock(60);
    rock->setRuined(true);
    level.addObject(rock);
    auto* hut = new LevelHut(200);
    hut->setRuined(true);
    level.addObject(hut);
    level.tasks[0].code = 782;  // repair all objects
    level.tasks[0].setCount(level.countRuinedBuildings());
    EXPECT_EQ(level.tasks[0].count, 1u);
    level.checkTasks();
    EXPECT_EQ(level.state, kLevelRunning);
    hut->setRuined(false);
    level.checkTasks();
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

#endif

} // namespace
