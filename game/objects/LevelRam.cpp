// The battering ram.
#include "game/objects/LevelRam.h"

namespace ruvo {

LevelRam::LevelRam(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false) {}

} // namespace ruvo
