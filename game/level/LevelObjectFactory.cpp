// The element factory: which reader builds the object that a child element
// of a level file describes, and what every made object reads itself.
#include "game/level/CellPosition.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelObject.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelDecoration.h"
#include "game/objects/LevelExchanger.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/Tree.h"

#include <pugixml.hpp>

#include <cstring>

namespace ruvo {

namespace {

// Chooses the reader by an exact, case-sensitive match of the element name and returns null for
// any other name. "place_under_construction" is the only kind that reads nothing of the element:
// it is always made with 0.
LevelObject* readElement(const pugi::xml_node& element)
{
    const char* name = element.name();
    if (std::strcmp(name, "building") == 0)
        return LevelBuilding::create(element);
    if (std::strcmp(name, "decoration") == 0)
        return LevelDecoration::create(element);
    if (std::strcmp(name, "exchanger") == 0)
        return LevelExchanger::create(element);
    if (std::strcmp(name, "place_under_construction") == 0)
        return new LevelPlaceUnderConstruction(0);
    if (std::strcmp(name, "ghostspawnplace") == 0)
        return GhostSpawnPlace::create(element);
    if (std::strcmp(name, "lake") == 0)
        return Lake::create(element);
    if (std::strcmp(name, "road_blocker") == 0)
        return LevelRoadBlocker::create(element);
    if (std::strcmp(name, "totem") == 0)
        return LevelTotem::create(element);
    if (std::strcmp(name, "tree") == 0)
        return Tree::create(element);
    return nullptr;
}

} // namespace

// Non-element nodes, such as text or comments, are turned away first. The position is read before
// any reader runs, so an element placed off the map never builds an object.
LevelObject* LevelObject::create(const pugi::xml_node& element)
{
    if (element.type() != pugi::node_element)
        return nullptr;
    const uint32_t cell = readCellPosition(element);
    if (cell == LevelGrid::kNoCell)
        return nullptr;
    LevelObject* object = readElement(element);
    if (object == nullptr)
        return nullptr;
    // The cell is stored before the work cells are computed, because updateCellIndices starts from
    // the reference cell, cellIndex + cellShift.
    object->cellIndex = cell;
    const GridPoint point = LevelGrid::cellToScreen(cell);
    object->setPosition(LevelPoint{point.x, point.y});
    object->updateCellIndices();
    // The attribute can only turn decoration on: a kind that set the flag itself stays a
    // decoration even with decoration="false".
    if (!object->decoration)
        object->decoration = element.attribute("decoration").as_bool(false);
    // A zero-second update, then the sprite and flag refreshes, settle the new object's state
    // before the level first draws it.
    object->update(0.0f);
    object->refreshSprites();
    object->refreshFlags();
    return object;
}

} // namespace ruvo
