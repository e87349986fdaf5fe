// The tree of love.
#include "game/objects/LevelTreeOfLove.h"

namespace ruvo {

LevelTreeOfLove::LevelTreeOfLove(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
