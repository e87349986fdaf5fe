/*
 * Turns an element's position into a cell index, reading it as a 64-bit signed number so one range
 * check rejects negative and oversized values before narrowing.
 */
#include "game/level/CellPosition.h"

#include "game/level/LevelGrid.h"

#include <pugixml.hpp>

namespace ruvo {

uint32_t readCellPosition(const pugi::xml_node& element)
{
    const long long cell = element.attribute("position").as_llong(0);
    if (cell < 0 || cell >= static_cast<long long>(LevelGrid::kCellCount))
        return LevelGrid::kNoCell;
    return static_cast<uint32_t>(cell);
}

} // namespace ruvo
