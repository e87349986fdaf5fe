// The quest road that the player repairs; it lies under everything on the map.
#include "game/objects/LevelRoad.h"

namespace ruvo {

LevelRoad::LevelRoad(uint32_t cell) : LevelBuilding(cell, Footprint{3, 3}, 1, false) {}

} // namespace ruvo
