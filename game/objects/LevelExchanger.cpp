// Exchangers.
#include "game/objects/LevelExchanger.h"

#include <pugixml.hpp>

namespace ruvo {

LevelExchanger::LevelExchanger(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

LevelExchanger* LevelExchanger::create(const pugi::xml_node& element)
{
    if (!element)
        return nullptr;
    return new LevelExchanger;
}

} // namespace ruvo
