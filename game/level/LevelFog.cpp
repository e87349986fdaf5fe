#include "game/level/LevelFog.h"

namespace ruvo {

void LevelFog::init(Level*) {}

void LevelFog::refresh(Level*) {}

void LevelFog::update(float) {}

void LevelFog::draw() {}

void LevelFog::release() {}

bool LevelFog::isCellCovered(uint32_t) const
{
    return false;
}

} // namespace ruvo
