#include "game/objects/LevelProductionBuildings.h"

namespace ruvo {

LevelProductionBuilding::LevelProductionBuilding(uint32_t cell, uint32_t grade_, bool ruined_)
    : LevelBuilding(cell, Footprint{1, 1}, grade_, ruined_)
{
}

LevelQuarry::LevelQuarry(uint32_t cell) : LevelProductionBuilding(cell, 0, false) {}
LevelGrove::LevelGrove(uint32_t cell) : LevelProductionBuilding(cell, 0, false) {}
LevelArable::LevelArable(uint32_t cell) : LevelProductionBuilding(cell, 0, false) {}

} // namespace ruvo
