// Road tiles: the level file gives a road kind per cell; each road cell is
// drawn with the tile of the atlas that joins it to its neighbours.
#pragma once

#include "game/level/LevelGrid.h"

#include <cstdint>

namespace ruvo {

// Tile codes run from 128 to 153; a tile's frame in the road atlas is its
// code less 128.
constexpr int32_t kFirstRoadTile = 128;

// Replaces every non-zero road kind, in cell order, by its tile code: the
// neighbours above, right, below and left (1, 2, 4, 8) choose the tile;
// straight runs cycle through six variants, each piece continuing from the
// piece before it.
void buildRoadTiles(int32_t roads[LevelGrid::kCellCount]);

} // namespace ruvo
