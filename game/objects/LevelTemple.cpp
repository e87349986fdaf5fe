// The temple.
#include "game/objects/LevelTemple.h"

namespace ruvo {

LevelTemple::LevelTemple(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false) {}

} // namespace ruvo
