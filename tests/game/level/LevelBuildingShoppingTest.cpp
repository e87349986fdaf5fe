// The shopping building base: the trading cells serve only the trade, and
// an offer is affordable while the stock covers every one of its prices.
#include "game/level/Level.h"
#include "game/level/LevelBuildingShopping.h"
#include "game/level/LevelGrid.h"
#include "tests/support/LevelPlacing.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

// A shop selling the offers a test sets, at the prices it sets.
class Counter : public LevelBuildingShopping {
public:
    Counter() : LevelBuildingShopping(Footprint{2, 2}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return kTradeBit; }
    uint32_t getShopActions() const override { return onSale; }
    const ActionDesc* getShopActionDesc(uint32_t bit) const override
    {
        for (uint32_t i = 0; i < kOfferCount; ++i) {
            if (bit == 1u << i)
                return &offers[i];
        }
        return defaultActionDesc();
    }

    uint32_t onSale = 0;
    ActionDesc offers[kOfferCount];
};

WorkCell shifted(int32_t dx, int32_t dy)
{
    WorkCell cell;
    cell.shift = IntPoint{dx, dy};
    return cell;
}

TEST(ShoppingBuilding, TradingUsesOnlyTheTradingCellsAndBothListsFollowTheBuilding)
{
    Counter shop;
    const WorkCell work[] = {shifted(1, 0)};
    shop.insertCells(work, 1);
    EXPECT_TRUE(shop.getCells(512).empty());  // never the work cells
    ASSERT_EQ(shop.getCells(64).size(), 1u);

    const WorkCell trading[] = {shifted(0, 1), shifted(-1, 0)};
    shop.insertShopCells(trading, 2);
    ASSERT_EQ(shop.getCells(512).size(), 2u);
    shop.moveToCell(velmara::test::cell(10, 12));
    EXPECT_EQ(shop.getCells(512)[0].gridIndex, velmara::test::cell(10, 13));
    EXPECT_EQ(shop.getCells(512)[1].gridIndex, velmara::test::cell(9, 12));
    EXPECT_EQ(shop.getCells(1)[0].gridIndex, velmara::test::cell(11, 12));
}

TEST(ShoppingBuilding, AnOfferOnSaleIsAffordableWhileTheStockCoversEachOfItsPrices)
{
    Level level;
    Counter shop;
    shop.level = &level;
    shop.onSale = 0x1 | 0x2 | 0x100;
    shop.offers[0].cost[kResourceFood] = 4;
    shop.offers[1].cost[kResourceRock] = 2;
    shop.offers[1].cost[kResourceMana] = 1;
    shop.offers[8].cost[kResourceSandal] = 0xFFFFFFFFu;  // no signed wrap
    shop.offers[4].rate = 1.0f;                           // free, but not on sale
    level.stock[kResourceFood] = 4;                       // exactly the price
    level.stock[kResourceRock] = 5;
    level.stock[kResourceSandal] = 0x7FFFFFFFu;
    EXPECT_EQ(shop.getAffordableShopActions(), 0x1u);
    level.stock[kResourceMana] = 1;
    level.stock[kResourceFood] = 3;
    EXPECT_EQ(shop.getAffordableShopActions(), 0x2u);
    level.stock[kResourceSandal] = 0xFFFFFFFFu;
    EXPECT_EQ(shop.getAffordableShopActions(), 0x102u);
}

} // namespace
