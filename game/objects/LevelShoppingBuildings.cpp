#include "game/objects/LevelShoppingBuildings.h"

namespace ruvo {

LevelMarket::LevelMarket(uint32_t cell) : LevelBuilding(cell, 1, false) {}
LevelTemple::LevelTemple(uint32_t cell) : LevelBuilding(cell, 1, false) {}

} // namespace ruvo
