#include "game/objects/Lake.h"

namespace ruvo {

Lake::Lake(uint32_t cell, uint32_t type_, uint32_t fishes_) : LevelObject(cell, Footprint{1, 1}), type(type_ > 2 ? 2 : type_), fishes(fishes_)
{
}

} // namespace ruvo
