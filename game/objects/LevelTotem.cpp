#include "game/objects/LevelTotem.h"

#include <pugixml.hpp>

namespace ruvo {

LevelTotem::LevelTotem(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

LevelTotem* LevelTotem::create(const pugi::xml_node&)
{
    return new LevelTotem();
}

} // namespace ruvo
