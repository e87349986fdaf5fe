#include "game/objects/LevelHut.h"

namespace ruvo {

LevelHut::LevelHut(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 0, false) {}

} // namespace ruvo
