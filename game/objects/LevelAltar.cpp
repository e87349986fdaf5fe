#include "game/objects/LevelAltar.h"

namespace ruvo {

LevelAltar::LevelAltar(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
