// A drop that came out of an object.
#include "game/objects/LevelDrop.h"

namespace ruvo {

LevelDrop::LevelDrop(uint32_t cell, const LevelObject* source_, float distance_, const DropContent& content_)
    : cellIndex(cell), source(source_), content(content_), distance(distance_)
{
}

LevelDrop::LevelDrop(uint32_t cell, const LevelObject* source_, const DropContent& content_)
    : LevelDrop(cell, source_, 0.0f, content_)
{
}

void LevelDrop::draw() {}

void LevelDrop::update(float seconds)
{
    if (taken)
        return;
    if (released)
        alpha -= 4.0f * seconds;
}

} // namespace ruvo
