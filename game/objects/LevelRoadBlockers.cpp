#include "game/objects/LevelRoadBlockers.h"

namespace ruvo {

LevelRoadBlocker::LevelRoadBlocker(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
LevelStoneDam::LevelStoneDam(uint32_t cell) : LevelRoadBlocker(cell) {}
LevelDryTree::LevelDryTree(uint32_t cell) : LevelRoadBlocker(cell) {}

} // namespace ruvo
