#include "engine/core/String.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/Scenario.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace ruvo;

namespace {

TEST(Scenario, EventNamesGiveTheirKindsExactly)
{
    const char* names[] = {"level_start",        "dialog_close", "worker_start_work",
                           "worker_finish_work", "drop_spawn",   "drop_taken",
                           "construct_new_object", "resources_increase", "all_places_builded"};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(Scenario::parseEvent(names[i]), i + 1) << names[i];
    EXPECT_EQ(Scenario::parseEvent("Level_Start"), 0u);
    EXPECT_EQ(Scenario::parseEvent("level_start "), 0u);
    EXPECT_EQ(Scenario::parseEvent(""), 0u);
    EXPECT_EQ(Scenario::parseEvent(nullptr), 0u);
}

TEST(Level, ConstructedZeroedAndWaitingForTheFirstOrder)
{
    Level level;
    EXPECT_EQ(level.state, kLevelWaitingForOrder);
    for (uint32_t v : level.stock)
        EXPECT_EQ(v, 0u);
    for (uint32_t v : level.statistics)
        EXPECT_EQ(v, 0u);
    EXPECT_FALSE(level.simulates());
    level.state = kLevelRunning;
    EXPECT_TRUE(level.simulates());
    level.state = kLevelStatisticsShown;
    EXPECT_TRUE(level.simulates());
    level.state = kLevelStatisticsClosed;
    EXPECT_FALSE(level.simulates());
}

TEST(Level, LoadingWithoutAPathOrAFileFailsAndLeavesNoDocument)
{
    Level level;
    pugi::xml_document* document = nullptr;
    float progress = 0.0f;
    EXPECT_FALSE(level.loadByIterations(nullptr, &document, &progress));
    velmara::String path("levels/no_such_level.xml");
    EXPECT_FALSE(level.loadByIterations(&path, &document, &progress));
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(progress, 0.0f);
}

// A one-cell object that offers nothing.
class Plain : public LevelObject {
public:
    explicit Plain(uint32_t cell = 0) : LevelObject(cell, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

TEST(LevelObject, AboutToBeRemovedOnlyWhenReplacedAndEmpty)
{
    Plain* object = new Plain;
    // Idle, it offers what its mask offers: nothing for this kind.
    EXPECT_EQ(object->getCurrentAction(), 0u);
    object->startAction(64);
    EXPECT_EQ(object->getCurrentAction(), 64u);
    object->decoration = true;
    EXPECT_EQ(object->getCurrentAction(), 0u);
    object->decoration = false;
    object->disabled = true;
    EXPECT_EQ(object->getCurrentAction(), 0u);
    object->cancelAction();
    EXPECT_FALSE(hasOnlyMainFlag(*object));
    object->replaced = true;
    EXPECT_TRUE(hasOnlyMainFlag(*object));
    for (unsigned i = 0; i < kResourceCount; ++i) {
        object->output[i] = 1;
        EXPECT_FALSE(hasOnlyMainFlag(*object)) << i;
        object->output[i] = 0;
    }
    object->specialItem = 9;
    EXPECT_FALSE(hasOnlyMainFlag(*object));
    object->cellIndex = 467;
    EXPECT_EQ(object->getPositionIndex(), 467u);
    object->release();
}

TEST(LevelObject, BaseDefaultsAreThoseOfANewMapObject)
{
    Plain object(12);
    EXPECT_EQ(object.actionBit, 1u);
    EXPECT_TRUE(object.visible);
    EXPECT_FALSE(object.lit);
    EXPECT_FALSE(object.hideContextButton);
    EXPECT_EQ(object.footprint.width, 1u);
    EXPECT_FALSE(object.destroy(100));
    EXPECT_TRUE(object.isFootprintCell(0, 0));
    // Without sprites the bounds are empty: the minimum lies past the maximum.
    const LevelRect bounds = object.getScreenBounds();
    EXPECT_GT(bounds.left, bounds.right);
    EXPECT_GT(bounds.top, bounds.bottom);
}

TEST(Level, ObjectAtCellSearchesFootprintsFromTheEndAndEntranceCellsExactly)
{
    Level level;
    // Cell 176 is column 1 of row 11, whose first column that is; of its
    // 3 x 2 rectangle only 176 and, a row up, 153 and 152 (columns 1 and 0
    // of row 10) are map cells.
    Plain* edge = new Plain(176);
    edge->footprint = Footprint{3, 2};
    // Cell 100 is column 19 of row 7: the rectangle holds 99, 100 and, a
    // row up, cellIndex(18, 6) = 76 and cellIndex(19, 6) = 77.
    Plain* wide = new Plain(100);
    wide->footprint = Footprint{2, 2};
    Plain* over = new Plain(77);  // later in the list and on one of wide's cells
    level.addObject(edge);
    level.addObject(wide);
    level.addObject(over);
    EXPECT_EQ(level.objectAtCell(176), edge);
    EXPECT_EQ(level.objectAtCell(153), edge);
    EXPECT_EQ(level.objectAtCell(152), edge);
    EXPECT_EQ(level.objectAtCell(175), nullptr);  // the end of row 10, not left of 176
    EXPECT_EQ(level.objectAtCell(99), wide);
    EXPECT_EQ(level.objectAtCell(76), wide);
    EXPECT_EQ(level.objectAtCell(77), over);
    EXPECT_EQ(level.objectAtCell(101), nullptr);
    EXPECT_EQ(level.objectByEntranceCell(99), nullptr);
    wide->cellShift = 1;
    EXPECT_EQ(level.objectByEntranceCell(101), wide);
    EXPECT_EQ(level.objectByEntranceCell(100), nullptr);
    // The object's own cell stays covered when the entrance lies beside it.
    EXPECT_EQ(level.objectAtCell(100), wide);
}

TEST(LevelObject, WorkCellsTakeTheirGridIndexFromTheObjectsCell)
{
    Plain object(100);  // column 19, row 7
    WorkCell cells[3];
    cells[0].shift = IntPoint{1, 0};   // cell 101
    cells[1].shift = IntPoint{-1, 2};  // column 18 of row 9: 128 + 18
    cells[2].shift = IntPoint{9, 0};   // beyond the row's last column
    object.insertCells(cells, 3);
    ASSERT_EQ(object.getCells(512).size(), 3u);
    EXPECT_EQ(object.workCells[0].gridIndex, 101u);
    EXPECT_EQ(object.workCells[1].gridIndex, 146u);
    EXPECT_EQ(object.workCells[2].gridIndex, LevelGrid::kNoCell);
    object.moveToCell(0);  // column 17, row 0
    EXPECT_EQ(object.workCells[0].gridIndex, 1u);
    EXPECT_EQ(object.workCells[1].gridIndex, 13u);  // column 16 of row 2: 9 + 4
    EXPECT_EQ(object.workCells[2].gridIndex, LevelGrid::kNoCell);
    object.clearCells();
    EXPECT_TRUE(object.getCells(1).empty());
}

TEST(LevelObject, SaveWritesThePositionAndOnlyATrueDecoration)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("tree");
    Plain object(305);
    EXPECT_TRUE(object.save(node));
    EXPECT_STREQ(node.attribute("position").value(), "305");
    EXPECT_FALSE(node.attribute("decoration"));
    object.decoration = true;
    pugi::xml_node second = document.append_child("tree");
    object.save(second);
    EXPECT_STREQ(second.attribute("decoration").value(), "true");
}

} // namespace
