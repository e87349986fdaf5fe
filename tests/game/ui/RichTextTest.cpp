// The marked-up texts of costs, yields and drops: the order of the
// resources, the colours against the level's stock and free workers, the
// separators, the grouped digits and the letters of special items.
#include "engine/core/CsvTable.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelWorker.h"
#include "engine/video/TextLabel.h"
#include "game/ui/RichText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ruvo;

namespace {

// Rock, wood, food, sandal, mana.
using Amounts = uint32_t[kResourceCount];

class RichText : public ::testing::Test {
protected:
    void SetUp() override { useSeparator(""); }
    void TearDown() override { deleteStrings(); }
    static void useSeparator(const char* separator)
    {
        deleteStrings();
        g_strings = new StringTable("not found");
        std::string csv = std::string("numbers_magnitude_separator;") + separator + "\r\n";
        velmara::CsvTable table;
        table.setSeparator(';');
        ASSERT_TRUE(table.parse(csv.c_str(), csv.size()));
        g_strings->fill(table);
    }
    LevelWorker* addWorker(uint32_t state = kWorkerIdle)
    {
        auto* worker = new LevelWorker(10);
        worker->level = &level;
        worker->state = state;
        level.workers.push_back(worker);
        return worker;
    }

    Level level;
};

TEST_F(RichText, CostsListFoodWoodsRocksSandalManaOnOneLineWithoutYields)
{
    const Amounts costs = {3, 2, 1, 4, 5};
    EXPECT_EQ(costText(costs, 1, nullptr, true), "F^1511^C W^1512^C R^1513^C S^1514^C M^1515^C");
    EXPECT_EQ(costText(costs, 1, nullptr, false), "F^1511^C\nW^1512^C\nR^1513^C\nS^1514^C\nM^1515^C");
    // Amounts of 0 are left out, and no separator trails the last entry.
    const Amounts woodOnly = {0, 7, 0, 0, 0};
    EXPECT_EQ(costText(woodOnly, 1, nullptr, true), "W^1517^C");
    const Amounts none = {};
    EXPECT_EQ(costText(none, 1, nullptr, true), "");
    EXPECT_EQ(costText(none, 0, nullptr, false), "");
}

TEST_F(RichText, AStockThatCoversACostExactlyIsGreenOneUnitShortIsRed)
{
    level.stock[kResourceRock] = 10;
    level.stock[kResourceWood] = 9;
    const Amounts costs = {10, 10, 0, 0, 0};
    EXPECT_EQ(costText(costs, 1, &level, true), "W^91010^C R^15110^C");
    level.stock[kResourceWood] = 10;
    EXPECT_EQ(costText(costs, 1, &level, true), "W^15110^C R^15110^C");
    // The stock is compared unsigned: a huge cost is short, not negative.
    const Amounts huge = {0, 0, 0, 0xFFFFFFFFu, 0};
    level.stock[kResourceSandal] = 0xFFFFFFFEu;
    EXPECT_EQ(costText(huge, 1, &level, true), "S^9104294967295^C");
}

TEST_F(RichText, WorkersAreListedFromTwoOnRedWhileTooFewAreFree)
{
    const Amounts none = {};
    const Amounts food = {0, 0, 4, 0, 0};
    EXPECT_EQ(costText(none, 1, &level, true), "");
    EXPECT_EQ(costText(none, 2, nullptr, true), "U^1512^C");
    addWorker();
    EXPECT_EQ(costText(food, 2, &level, false), "F^9104^C\nU^9102^C");
    // A worker still coming onto the map and a sick one are not free.
    addWorker(kWorkerNew);
    addWorker()->sick = true;
    EXPECT_EQ(costText(none, 2, &level, true), "U^9102^C");
    addWorker();
    EXPECT_EQ(costText(none, 2, &level, true), "U^1512^C");
    EXPECT_EQ(costText(none, 3, &level, true), "U^9103^C");
}

TEST_F(RichText, YieldsAreOrangeInTheSameOrder)
{
    const Amounts yields = {1, 0, 2, 3, 0};
    EXPECT_EQ(yieldText(yields, true), "F^9602^C R^9601^C S^9603^C");
    EXPECT_EQ(yieldText(yields, false), "F^9602^C\nR^9601^C\nS^9603^C");
    const Amounts none = {};
    EXPECT_EQ(yieldText(none, false), "");
}

TEST_F(RichText, AmountsAreGroupedByThreeWithTheLocalisedSeparator)
{
    useSeparator(".");
    const Amounts big = {1234567, 0, 999, 1000, 0};
    EXPECT_EQ(yieldText(big, true), "F^960999^C R^9601.234.567^C S^9601.000^C");
    EXPECT_EQ(richAmount('U', kCoveredColour, 12), "U^15112^C");
}

TEST_F(RichText, ADropShowsItsItemLetterOrItsAmountsOnOneLine)
{
    DropContent content;
    content.amounts[kResourceWood] = 5;
    content.amounts[kResourceMana] = 2;
    EXPECT_EQ(dropText(content), "W^9605^C M^9602^C");
    content.kind = 1;
    EXPECT_EQ(dropText(content), "a");
    content.kind = 9;
    EXPECT_EQ(dropText(content), "i");
    // Codes beyond the letters still name one character each; those that
    // name none (a surrogate, past U+FFFF) show nothing.
    content.kind = 0x100;
    EXPECT_EQ(dropText(content), "\xC5\xA0");  // U+0160
    content.kind = 0xD800 - 96;
    EXPECT_EQ(dropText(content), "");
    content.kind = 0xFFFFFFFFu;
    EXPECT_EQ(dropText(content), "");
}

TEST_F(RichText, TheBuildersWriteIntoTheirLabels)
{
    velmara::video::TextLabel label(nullptr);
    const Amounts costs = {0, 0, 0, 0, 6};
    buildCostText(label, costs, 1, nullptr, true);
    ASSERT_EQ(label.length(), 8u);
    EXPECT_EQ(std::u16string(label.text()), u"M^1516^C");
    buildYieldText(costs, true, label);
    EXPECT_EQ(std::u16string(label.text()), u"M^9606^C");
    DropContent content;
    content.kind = 2;
    buildDropText(label, content);
    EXPECT_EQ(std::u16string(label.text()), u"b");
}

} // namespace
