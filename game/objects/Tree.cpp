#include "game/objects/Tree.h"

namespace ruvo {

Tree::Tree(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}

} // namespace ruvo
