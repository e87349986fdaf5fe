// Small builders for level tests: a map cell named by column and row, and
// an object placed on a level with the work cells a test gives it.
#pragma once

#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmara::test {

// The index of a cell that must be on the map.
inline uint32_t cell(int32_t column, int32_t row)
{
    EXPECT_TRUE(ruvo::LevelGrid::isValidCell(column, row)) << column << "," << row;
    return ruvo::LevelGrid::cellIndex(column, row);
}

// A map pixel whose cell is the given one.
inline ruvo::LevelPoint pixelOf(uint32_t index)
{
    const ruvo::GridPoint p = ruvo::LevelGrid::cellToScreen(index);
    for (int32_t dy = -60; dy < 60; ++dy) {
        for (int32_t dx = -80; dx < 80; ++dx) {
            if (ruvo::LevelGrid::screenToCell(p.x + dx, p.y + dy) == index)
                return ruvo::LevelPoint{p.x + dx, p.y + dy};
        }
    }
    ADD_FAILURE() << "no pixel for cell " << index;
    return ruvo::LevelPoint{p.x, p.y};
}

// A 1 x 1 object of kind T at the cell, with those work cells, added to
// the level (which takes the reference).
template <typename T>
T* place(ruvo::Level& level, uint32_t index, std::initializer_list<ruvo::WorkCell> cells)
{
    T* object = new T(index);
    object->cellIndex = index;
    object->footprint = ruvo::Footprint{1, 1};
    const std::vector<ruvo::WorkCell> list(cells);
    object->insertCells(list.data(), uint32_t(list.size()));
    level.addObject(object);
    return object;
}

} // namespace velmara::test
