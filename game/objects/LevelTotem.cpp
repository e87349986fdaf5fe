#include "game/objects/LevelTotem.h"

namespace ruvo {

LevelTotem::LevelTotem(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

} // namespace ruvo
