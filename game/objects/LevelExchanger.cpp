#include "game/objects/LevelExchanger.h"

namespace ruvo {

LevelExchanger::LevelExchanger(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

} // namespace ruvo
