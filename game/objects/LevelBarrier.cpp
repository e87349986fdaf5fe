// The barrier that a level places across a way until the player repairs it.
#include "game/objects/LevelBarrier.h"

namespace ruvo {

LevelBarrier::LevelBarrier(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 1, false) {}

} // namespace ruvo
