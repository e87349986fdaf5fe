#include "game/objects/Tree.h"

#include <pugixml.hpp>

namespace ruvo {

Tree::Tree(uint32_t cell) : LevelObject(cell) {}

Tree* Tree::create(const pugi::xml_node&)
{
    return new Tree();
}

} // namespace ruvo
