// The water pump.
#include "game/objects/LevelWaterPump.h"

namespace ruvo {

LevelWaterPump::LevelWaterPump(uint32_t cell) : LevelBuilding(cell, Footprint{3, 2}, 1, false) {}

} // namespace ruvo
