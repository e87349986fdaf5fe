/*
 * Constructs the market and the temple, both with a 1 x 1 footprint on their cell.
 */
#include "game/objects/LevelShoppingBuildings.h"

namespace ruvo {

LevelMarket::LevelMarket(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}
LevelTemple::LevelTemple(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
