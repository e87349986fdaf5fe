// The statue tower.
#include "game/objects/LevelRuvo.h"

namespace ruvo {

LevelRuvo::LevelRuvo(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 0, false) {}

} // namespace ruvo
