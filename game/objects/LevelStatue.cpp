// The first statue.
#include "game/objects/LevelStatue.h"

namespace ruvo {

LevelStatue::LevelStatue(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false) {}

} // namespace ruvo
