#include "game/objects/LevelRoadBlockers.h"

#include <pugixml.hpp>

namespace ruvo {

LevelRoadBlocker::LevelRoadBlocker(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
LevelStoneDam::LevelStoneDam(uint32_t cell) : LevelRoadBlocker(cell) {}
LevelDryTree::LevelDryTree(uint32_t cell) : LevelRoadBlocker(cell) {}

LevelRoadBlocker* LevelRoadBlocker::create(const pugi::xml_node&)
{
    return new LevelRoadBlocker();
}

} // namespace ruvo
