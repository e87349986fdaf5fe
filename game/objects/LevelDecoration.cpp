#include "game/objects/LevelDecoration.h"

namespace ruvo {

LevelDecoration::LevelDecoration(uint32_t cell, Footprint size) : LevelObject(cell, size)
{
    decoration = true;
}

} // namespace ruvo
