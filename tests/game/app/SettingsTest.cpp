// The balance values read from a settings.xml of the test's own making.
#include "game/app/Settings.h"

#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageProvider.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ruvo::g_balance;
using ruvo::kResourceFood;
using ruvo::kResourceMana;
using ruvo::kResourceRock;
using ruvo::kResourceSandal;
using ruvo::kResourceWood;

// There is one empty element per object kind, all of which the loader requires; tests splice real
// content in with replaceKind or find/replace, and removing one makes the load fail.
const char kKinds[] = "<altar/><arable/><barrier/><bridge/><market/><temple/><grove/><hut/><ram/><road/>"
                      "<statue/><statue2/><treeoflove/><rock/><stockade/><ruvo/><quarry/><drop/><drytree/>"
                      "<stonedam/><totem/><tree/><lake/><placeunderconstruction/><waterpump/>";

// The smallest file that loads, with ui, bandit and the kinds replaceable.
std::string settingsXml(const std::string& ui = "", const std::string& bandit = "", std::string kinds = kKinds)
{
    // The time values are deliberately not the built-in ones, so a test can tell the file was
    // actually read.
    return "<settings><time gold='0.625' silver='0.25'/><ui>" + ui
        + "</ui><problems><sick/></problems><drops/><unit/><ghosts/><bandit>" + bandit
        + "</bandit><chest/><indus/><objects>" + kinds + "</objects></settings>";
}

std::string replaceKind(const std::string& name, const std::string& element)
{
    std::string kinds = kKinds;
    const std::string empty = "<" + name + "/>";
    // The whole self-closing tag is searched, so "<tree/>" does not match inside "<drytree/>" or
    // "<treeoflove/>"; only the first match is replaced, and the tag must be present.
    kinds.replace(kinds.find(empty), empty.size(), element);
    return kinds;
}

bool load(const std::string& xml)
{
    // loadText writes into the global g_balance, so it is value-initialised first; otherwise
    // values from an earlier test would survive into this one.
    g_balance = ruvo::BalanceData{};
    return ruvo::Settings::loadText(xml.data(), xml.size());
}

TEST(Settings, SmallestFileLoadsAndKeepsBuiltInValues)
{
    ASSERT_TRUE(load(settingsXml()));
    EXPECT_FLOAT_EQ(g_balance.time.gold, 0.625f);
    EXPECT_FLOAT_EQ(g_balance.time.silver, 0.25f);
    // Elements absent from the file keep built-in values such as a border of 5 and a shift speed
    // of 0.5.
    EXPECT_EQ(g_balance.ui.level_camera.border_area_size, 5u);
    EXPECT_FLOAT_EQ(g_balance.ui.level_camera.shift_speed, 0.5f);
    EXPECT_EQ(g_balance.ui.object_selector.active_color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(g_balance.unit.speed.sick, 0.5f);
    EXPECT_EQ(g_balance.problems.drought.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(g_balance.problems.drought.penalty, 1.0f);
    EXPECT_EQ(g_balance.objects.drop.maxStepCount, 1u);
    // Absent actions are reset: no rate, one worker.
    EXPECT_TRUE(g_balance.objects.altar.repair.isDefault());
    EXPECT_EQ(g_balance.objects.altar.points.count, 0u);
}

TEST(Settings, PresentElementsWithoutAttributesGiveTheAttributeDefaults)
{
    ASSERT_TRUE(load(settingsXml("<level_camera/><clouds/><object_selector active_color='FF8800'/>"
                                 "<drop_upward_shower speed='3'/>")));
    // An element that is present but has no attribute takes the attribute's default (mostly 0)
    // instead of the built-in value. The six-digit colour gains an opaque alpha byte (FF8800 →
    // 0xFFFF8800), and the shower's speed of 3 is stored as an upward velocity.y of -3.
    EXPECT_EQ(g_balance.ui.level_camera.border_area_size, 0u);
    EXPECT_EQ(g_balance.ui.level_camera.shift_speed, 0.0f);
    EXPECT_FLOAT_EQ(g_balance.ui.clouds.appear_time, 1.0f);
    EXPECT_FLOAT_EQ(g_balance.ui.clouds.show_time, 0.0f);
    EXPECT_EQ(g_balance.ui.object_selector.active_color, 0xFFFF8800u);
    EXPECT_EQ(g_balance.ui.object_selector.inactive_color, 0u);
    EXPECT_FLOAT_EQ(g_balance.ui.drop_upward_shower.velocity.y, -3.0f);
    EXPECT_FLOAT_EQ(g_balance.ui.drop_upward_shower.time, 0.0f);
}

TEST(Settings, PointListsStopAtTheirCapacity)
{
    const std::string points = "<point shift='1 2' internalshift='0.25 -0.5' direction='0 -1'/>"
                               "<point priority='4'/><point/><point shift='9 9'/>";
    ASSERT_TRUE(load(settingsXml("", points)));
    const auto& list = g_balance.bandit.points;
    // Four points are given but only three are kept, which is the bandit list's capacity. The
    // stored priority is one more than the attribute: absent gives 1 and '4' gives 5.
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list.points[0].shift.x, 1);
    EXPECT_EQ(list.points[0].shift.y, 2);
    EXPECT_FLOAT_EQ(list.points[0].internalShift.x, 0.25f);
    EXPECT_FLOAT_EQ(list.points[0].internalShift.y, -0.5f);
    EXPECT_EQ(list.points[0].direction.y, -1);
    EXPECT_EQ(list.points[0].priority, 1u);
    EXPECT_EQ(list.points[1].priority, 5u);
    EXPECT_EQ(list.points[2].shift.x, 0);
}

TEST(Settings, ActionRatesAndBadDurations)
{
    ASSERT_TRUE(load(settingsXml("", "", replaceKind("altar",
        "<altar><repair units='2' time='5'><cost rocks='3' mana='7'/></repair><cure/></altar>"))));
    const ruvo::ActionDesc& repair = g_balance.objects.altar.repair;
    // The rate is 1 / (time × units): 1 / (5 × 2) = 0.1. An element that is present but empty,
    // like cure, gets rate 1 and one worker.
    EXPECT_FLOAT_EQ(repair.rate, 0.1f);
    EXPECT_EQ(repair.workers, 2u);
    EXPECT_EQ(repair.cost[kResourceRock], 3u);
    EXPECT_EQ(repair.cost[kResourceMana], 7u);
    EXPECT_EQ(repair.yield[kResourceRock], 0u);
    EXPECT_FLOAT_EQ(g_balance.objects.altar.cure.rate, 1.0f);
    EXPECT_EQ(g_balance.objects.altar.cure.workers, 1u);

    // A data file asking for no workers or no time must not give an
    // endless or negative rate.
    ASSERT_TRUE(load(settingsXml("", "", replaceKind("altar",
        "<altar><repair units='0' time='2'/><cure time='-4'/></altar>"))));
    // units='0' is treated as one worker, so the rate is 1 / (2 × 1) = 0.5; the non-positive time
    // -4 falls back to rate 1.
    EXPECT_FLOAT_EQ(g_balance.objects.altar.repair.rate, 0.5f);
    EXPECT_EQ(g_balance.objects.altar.repair.workers, 1u);
    EXPECT_FLOAT_EQ(g_balance.objects.altar.cure.rate, 1.0f);
}

TEST(Settings, MarketAndTempleTrades)
{
    std::string kinds = replaceKind("market",
        "<market><trade time='4' food='3' rocks='2' minbet='2' maxbet='5'><point/><point/></trade></market>");
    const std::string temple = "<temple><trade time='2' mana='10' minbet='1' midbet='2' maxbet='3'/></temple>";
    // 9 is the length of "<temple/>".
    kinds.replace(kinds.find("<temple/>"), 9, temple);
    ASSERT_TRUE(load(settingsXml("", "", kinds)));
    const auto& market = g_balance.objects.market;
    // The two point elements inside the trade fill the market's trade points. Its rate of 0.25
    // comes from 1 / time 4.
    EXPECT_EQ(market.tradePoints.count, 2u);
    // Offer bit 1 << i: food, rocks, sandal at the minimum bet, then the
    // same three at the maximum bet; each yields as much wood as its bet.
    const struct {
        uint32_t resource, price, bet;
    } offers[6] = {{kResourceFood, 3, 2}, {kResourceRock, 2, 2}, {kResourceSandal, 1, 2},
                   {kResourceFood, 3, 5}, {kResourceRock, 2, 5}, {kResourceSandal, 1, 5}};
    for (unsigned i = 0; i < 6; ++i) {
        const ruvo::ActionDesc& offer = market.trades[i];
        for (uint32_t r = 0; r < ruvo::kResourceCount; ++r) {
            // Sandals have no price attribute, yet each costs 1 per unit of bet.
            EXPECT_EQ(offer.cost[r], r == offers[i].resource ? offers[i].price * offers[i].bet : 0u) << i << " " << r;
            EXPECT_EQ(offer.yield[r], r == kResourceWood ? offers[i].bet : 0u) << i << " " << r;
        }
        EXPECT_EQ(offer.workers, 1u);
        EXPECT_FLOAT_EQ(offer.rate, 0.25f);
    }
    const auto& trades = g_balance.objects.temple.trades;
    // Temple trade i uses minbet, midbet and maxbet in turn; it costs the bet in sandals and
    // yields ten mana per bet, so midbet 2 gives 20 and maxbet 3 gives 30, at rate 1 / time 2.
    EXPECT_EQ(trades[1].cost[kResourceSandal], 2u);
    EXPECT_EQ(trades[1].yield[kResourceMana], 20u);
    EXPECT_EQ(trades[2].yield[kResourceMana], 30u);
    EXPECT_FLOAT_EQ(trades[2].rate, 0.5f);
}

TEST(Settings, RecordsNeverReadAreDefaultRecords)
{
    // No "trade" elements and no second action for the stockade and totem.
    ASSERT_TRUE(load(settingsXml()));
    for (const ruvo::ActionDesc& offer : g_balance.objects.market.trades)
        EXPECT_TRUE(offer.isDefault());
    for (const ruvo::ActionDesc& offer : g_balance.objects.temple.trades)
        EXPECT_TRUE(offer.isDefault());
    EXPECT_TRUE(g_balance.objects.stockade.second.isDefault());
    EXPECT_TRUE(g_balance.objects.totem.second.isDefault());
    // The default record still has one worker; only the rate, costs and yields are empty.
    EXPECT_EQ(g_balance.objects.totem.second.workers, 1u);
    ruvo::ActionDesc changed;
    changed.cost[kResourceMana] = 1;
    EXPECT_FALSE(changed.isDefault());
    // reset brings a changed record back to the default state that isDefault checks.
    changed.reset();
    EXPECT_TRUE(changed.isDefault());
    EXPECT_TRUE(ruvo::defaultActionDesc()->isDefault());
}

TEST(Settings, ClearingCostsAreKeptApartFromTheYield)
{
    std::string kinds = replaceKind("tree",
        "<tree><default time='2'><cost woods='1'/><income woods='4'/></default></tree>");
    // 7 and 10 are the lengths of "<lake/>" and "<drytree/>".
    kinds.replace(kinds.find("<lake/>"), 7, "<lake><default><income food='6'/></default></lake>");
    kinds.replace(kinds.find("<drytree/>"), 10,
        "<drytree><points><horizontal><point/></horizontal><vertical><point/><point/></vertical></points></drytree>");
    ASSERT_TRUE(load(settingsXml("", "", kinds)));
    const auto& tree = g_balance.objects.tree;
    // A tree's default cost stays on its action, while the income goes to a separate second record
    // with one worker and no rate. A lake's income goes to the kind's own yield, not to the
    // action's. The drytree's points split into horizontal and vertical lists.
    EXPECT_EQ(tree.action.cost[kResourceWood], 1u);
    EXPECT_EQ(tree.action.yield[kResourceWood], 0u);
    EXPECT_EQ(tree.second.yield[kResourceWood], 4u);
    EXPECT_EQ(tree.second.workers, 1u);
    EXPECT_EQ(tree.second.rate, 0.0f);
    EXPECT_EQ(g_balance.objects.lake.yield[kResourceFood], 6u);
    EXPECT_EQ(g_balance.objects.lake.action.yield[kResourceFood], 0u);
    EXPECT_EQ(g_balance.objects.drytree.horizontal.count, 1u);
    EXPECT_EQ(g_balance.objects.drytree.vertical.count, 2u);
}

TEST(Settings, MissingRequiredElementsStopTheLoadKeepingWhatWasRead)
{
    // With tree missing the load fails, but gold, read earlier from the same text, is not rolled
    // back. A missing required child, the wrong root, truncated XML and empty text all fail.
    EXPECT_FALSE(load(settingsXml("", "", replaceKind("tree", ""))));
    EXPECT_FLOAT_EQ(g_balance.time.gold, 0.625f);
    EXPECT_FALSE(load("<settings><ui/></settings>"));
    EXPECT_FALSE(load("<other/>"));
    EXPECT_FALSE(load("<settings><time"));
    EXPECT_FALSE(load(""));
}

TEST(Settings, LoadFindsTheFileThroughTheProviders)
{
    velmara::filesystem::removeAllProviders();
    g_balance = ruvo::BalanceData{};
    // With no providers registered, no settings.xml can be found, so load reports failure.
    EXPECT_FALSE(ruvo::Settings::load());

    testsupport::TempFolder folder;
    folder.write("settings.xml", settingsXml("<complette_level time='7'/>"));
    // The folder path needs a trailing slash for the provider's root.
    auto provider = std::make_unique<velmara::filesystem::StorageProvider>(velmara::String((folder.path() + "/").c_str()));
    velmara::filesystem::addProvider(provider.get());
    EXPECT_TRUE(ruvo::Settings::load());
    EXPECT_FLOAT_EQ(g_balance.ui.complette_level.time, 7.0f);
    // The provider is unregistered before the unique_ptr frees it at the end of scope, so no
    // dangling provider is left for later tests.
    velmara::filesystem::removeAllProviders();
}

} // namespace
