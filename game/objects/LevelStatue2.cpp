// The second statue.
#include "game/objects/LevelStatue2.h"

namespace ruvo {

LevelStatue2::LevelStatue2(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false) {}

} // namespace ruvo
