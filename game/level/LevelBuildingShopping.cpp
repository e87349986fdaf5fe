// The shopping building base: its trading cells and which of its offers
// the stock can pay.
#include "game/level/LevelBuildingShopping.h"

#include "game/level/Level.h"
#include "game/level/LevelGrid.h"

namespace ruvo {

LevelBuildingShopping::LevelBuildingShopping(Footprint size) : LevelBuilding(0, size, 1, false) {}

const std::vector<WorkCell>& LevelBuildingShopping::getCells(uint32_t bit) const
{
    return bit == kTradeBit ? tradeCells : workCells;
}

void LevelBuildingShopping::updateCellIndices()
{
    // Each trading cell's grid index is the building's cell plus the cell's shift. cellOrNone
    // yields the no-cell value when the shift leaves the grid.
    const GridCell at = LevelGrid::cellFromIndex(cellIndex);
    for (WorkCell& cell : tradeCells)
        cell.gridIndex = LevelGrid::cellOrNone(at.column + cell.shift.x, at.row + cell.shift.y);
    LevelBuilding::updateCellIndices();
}

void LevelBuildingShopping::insertShopCells(const WorkCell* cells, uint32_t count)
{
    tradeCells.insert(tradeCells.end(), cells, cells + count);
    // All indices are recomputed, so the added cells match where the building stands now.
    updateCellIndices();
}

uint32_t LevelBuildingShopping::getAffordableShopActions() const
{
    // A building not yet on a level checks the global level's stock. With neither, nothing is
    // affordable.
    const Level* at = level != nullptr ? level : g_level;
    if (at == nullptr)
        return 0;
    const uint32_t offered = getShopActions();
    uint32_t affordable = 0;
    for (uint32_t i = 0; i < kOfferCount; ++i) {
        const uint32_t bit = 1u << i;
        if ((offered & bit) == 0)
            continue;
        const ActionDesc* desc = getShopActionDesc(bit);
        // An offer bit with no record is never affordable. Otherwise every resource in the stock
        // must reach that resource's price.
        bool covered = desc != nullptr;
        for (uint32_t r = 0; covered && r < kResourceCount; ++r)
            covered = at->stock[r] >= desc->cost[r];
        if (covered)
            affordable |= bit;
    }
    return affordable;
}

} // namespace ruvo
