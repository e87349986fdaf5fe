// One fence segment of a stockade.
#include "game/objects/LevelStockade.h"

namespace ruvo {

LevelStockade::LevelStockade(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
