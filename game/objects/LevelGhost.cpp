#include "game/objects/LevelGhost.h"

namespace ruvo {

LevelGhost::LevelGhost(uint32_t cell) : LevelUnit(cell) {}

void LevelGhost::update(float) {}

void LevelGhost::draw() {}

} // namespace ruvo
