#include "game/objects/Tree.h"

#include <pugixml.hpp>

namespace ruvo {

Tree::Tree(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

Tree* Tree::create(const pugi::xml_node&)
{
    return new Tree();
}

} // namespace ruvo
