/*
 * Both obstacle constructors only pass the cell and a one-by-one footprint to LevelBuilding, and
 * add no sprites, cells or atlases.
 */
#include "game/objects/LevelRockAndStockade.h"

namespace ruvo {

LevelRock::LevelRock(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}
LevelStockade::LevelStockade(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
