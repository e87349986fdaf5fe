// Decorations.
#include "game/objects/LevelDecoration.h"

#include <pugixml.hpp>

namespace ruvo {

LevelDecoration::LevelDecoration(uint32_t cell, Footprint size) : LevelObject(cell, size)
{
    decoration = true;
}

LevelDecoration* LevelDecoration::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    return new LevelDecoration;
}

} // namespace ruvo
