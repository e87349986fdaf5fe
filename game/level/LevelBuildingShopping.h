// The base of the buildings that trade: the market and the temple sell
// offers for resources, carried out by a worker on one of the trading cells.
#pragma once

#include "game/level/LevelBuilding.h"

#include <cstdint>
#include <vector>

namespace ruvo {

// Offers have their own nine bits 1 .. 256, apart from the action bits;
// each is described by an action record whose cost is the price and whose
// yield is what the player receives. Trading itself is action 512; the
// offer the player chose is kept in targetGrade while its trade is ordered
// and carried out.
class LevelBuildingShopping : public LevelBuilding {
public:
    static constexpr uint32_t kTradeBit = 512;
    static constexpr uint32_t kOfferCount = 9;

    // Intact at grade 1, at cell 0; the building reader places it.
    explicit LevelBuildingShopping(Footprint size);

    // The trading cells for trading, the work cells for every other bit.
    const std::vector<WorkCell>& getCells(uint32_t bit) const override;
    // The trading cells' grid cells follow the building, then the work cells'.
    void updateCellIndices() override;

    // The offers the building sells now.
    virtual uint32_t getShopActions() const = 0;
    // What one offer costs and gives.
    virtual const ActionDesc* getShopActionDesc(uint32_t bit) const = 0;

    // Adds standing places for the trade.
    void insertShopCells(const WorkCell* cells, uint32_t count);
    // The offers on sale now whose price the level's stock covers.
    uint32_t getAffordableShopActions() const;

    // Where a worker stands while he trades.
    std::vector<WorkCell> tradeCells;
};

} // namespace ruvo
