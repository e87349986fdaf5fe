#include "game/objects/Lake.h"

#include <pugixml.hpp>

namespace ruvo {

Lake::Lake(uint32_t cell, uint32_t type_, uint32_t fishes_) : LevelObject(cell, Footprint{1, 1}), type(type_ > 2 ? 2 : type_), fishes(fishes_)
{
}

Lake* Lake::create(const pugi::xml_node&)
{
    return new Lake();
}

} // namespace ruvo
