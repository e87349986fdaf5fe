// The rock.
#include "game/objects/LevelRock.h"

namespace ruvo {

LevelRock::LevelRock(uint32_t cell) : LevelBuilding(cell, Footprint{1, 1}, 1, false) {}

} // namespace ruvo
