#include "game/objects/LevelIndus.h"

namespace ruvo {

LevelIndus::LevelIndus(uint32_t cell) : LevelExchanger(cell) {}

} // namespace ruvo
