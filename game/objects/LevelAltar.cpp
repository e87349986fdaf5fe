#include "game/objects/LevelAltar.h"

namespace ruvo {

LevelAltar::LevelAltar(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false) {}

} // namespace ruvo
