#include "game/objects/LevelTotem.h"

namespace ruvo {

LevelTotem::LevelTotem(uint32_t cell) : LevelObject(cell) {}

} // namespace ruvo
