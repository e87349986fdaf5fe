// The map cell that an element of a level file stands on.
#pragma once

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

// The element's "position", cell 0 when it has none; LevelGrid::kNoCell
// for a negative position or one beyond the map, which would otherwise
// read as cell 0 or index past every per-cell table.
uint32_t readCellPosition(const pugi::xml_node& element);

} // namespace ruvo
