#include "game/objects/LevelDrop.h"

namespace ruvo {

LevelDrop::LevelDrop(uint32_t cell, const LevelObject* source_, const DropContent& content_)
    : cellIndex(cell), source(source_), content(content_)
{
}

void LevelDrop::draw() {}

} // namespace ruvo
