// The temple over the data set: a ruined temple repaired through its
// repair button while its shaman calls beside it, his thanks once and his
// rest, the offerings sold on the repaired temple, a trade carried out by a
// real worker while the shaman prays and the glow holds at its brightest,
// the prayer called off with its trade, and its saved form.
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/ContextButton.h"
#include "tests/game/objects/LevelFileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

constexpr uint32_t kRepair = 64;
constexpr uint32_t kTrade = 512;

class Temple : public testsupport::LevelFileFixture<LevelTemple> {
protected:
    // A hut, a temple (ruined or not), two workers, sandals and wood, and a
    // task that keeps the level running.
    void loadTemple(bool ruined, uint32_t sandals = 10)
    {
        LevelWriter file("lvl_test");
        file.settings(100, 100, 0, sandals, 0, 600);
        file.task("resource", "wood", 1000);
        file.object("building", cell(8, 10)).set("type", "hut").set("grade", 1ll);
        auto& element = file.object("building", cell(15, 13)).set("type", "temple");
        if (ruined)
            element.set("destroyed", "true");
        file.worker(cell(10, 11));
        file.worker(cell(11, 12));
        load(file);
        temple = first<LevelTemple>();
        ASSERT_NE(temple, nullptr);
        ASSERT_NE(temple->shaman, nullptr);
        frame();
    }
    // Until the temple's running action is over, at most a minute.
    void runAction()
    {
        for (int n = 0; n < 30 * 60 && temple->actionRunning; ++n)
            frame();
        ASSERT_FALSE(temple->actionRunning);
    }
    float shamanColumnInCell() const
    {
        const GridCell home = LevelGrid::cellFromIndex(temple->cellIndex);
        return temple->shaman->x - float(home.column);
    }

    LevelTemple* temple = nullptr;
};

TEST_F(Temple, ARuinedTempleIsRepairedWhileItsShamanCallsAndHeThanksOnceAndRests)
{
    loadTemple(true);
    ASSERT_TRUE(temple->ruined);
    EXPECT_EQ(temple->getActionMask(), kRepair);
    EXPECT_EQ(temple->shaman->state, kShamanCalling);
    EXPECT_NEAR(shamanColumnInCell(), 0.9f, 1e-4f) << "beside the ruin";
    ASSERT_NE(temple->contextButton, nullptr);
    EXPECT_EQ(temple->contextButton->id, kRepair);
    EXPECT_TRUE(temple->contextButton->button->enabled);

    // Any one of the five amounts short turns the button off.
    const uint32_t wood = level.stock[kResourceWood];
    level.stock[kResourceWood] = g_balance.objects.temple.repair.cost[kResourceWood] - 1;
    frame();
    EXPECT_FALSE(temple->contextButton->button->enabled);
    level.stock[kResourceWood] = wood;
    frame();
    EXPECT_TRUE(temple->contextButton->button->enabled);

    click(*temple);
    ASSERT_TRUE(temple->actionRunning);
    EXPECT_EQ(temple->actionBit, kRepair);
    EXPECT_EQ(temple->grade, 0u);
    std::vector<uint32_t> shown{temple->mainFrames.current};
    const int thanksBefore = sounds.count("sound/worker_thanks.ogg");
    for (int n = 0; n < 30 * 120 && temple->ruined; ++n) {
        frame();
        if (temple->mainFrames.current != shown.back())
            shown.push_back(temple->mainFrames.current);
    }
    ASSERT_FALSE(temple->ruined);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(temple->grade, 1u);
    EXPECT_EQ(temple->getActionMask(), kTrade);
    EXPECT_EQ(temple->getShopActions(), 64u | 128u | 256u);
    EXPECT_EQ(temple->contextButton, nullptr);
    EXPECT_EQ(temple->shaman->state, kShamanThanking);
    EXPECT_NEAR(shamanColumnInCell(), -0.85f, 1e-4f) << "back on the terrace";
    EXPECT_TRUE(temple->shaman->isPlaying("thanks"));

    // His thanks play once, with their sound, and he goes back to rest.
    for (int n = 0; n < 30 * 10 && temple->shaman->state == kShamanThanking; ++n)
        frame();
    EXPECT_EQ(temple->shaman->state, kShamanIdle);
    EXPECT_EQ(sounds.count("sound/worker_thanks.ogg") - thanksBefore, 1);
    for (int n = 0; n < 30 * 10; ++n) {
        frame();
        ASSERT_FALSE(temple->shaman->isPlaying("thanks"));
        ASSERT_FALSE(temple->shaman->isPlaying("ask_help"));
    }
}

TEST_F(Temple, AnOfferingIsPaidCarriedOutWhileTheShamanPraysAndBringsItsMana)
{
    loadTemple(false);
    const TempleKind& kind = g_balance.objects.temple;
    const ActionDesc& large = kind.trades[2];
    ASSERT_GT(large.cost[kResourceSandal], kind.trades[1].cost[kResourceSandal]);
    ASSERT_LE(large.cost[kResourceSandal], 10u);
    EXPECT_EQ(temple->getShopActionDesc(256), &large);
    EXPECT_EQ(temple->getShopActionDesc(1), defaultActionDesc());
    EXPECT_EQ(temple->getAffordableShopActions(), 448u);

    // The level's trade order: the chosen offering is kept, then paid.
    temple->targetGrade = 256;
    ASSERT_TRUE(level.placeOrder(temple, kTrade));
    EXPECT_EQ(level.stock[kResourceSandal], 10u - large.cost[kResourceSandal]);
    EXPECT_EQ(temple->getActionDesc(kTrade), &large);

    bool prayed = false;
    bool held = false;
    bool workerTraded = false;
    for (int n = 0; n < 30 * 60 && temple->actionRunning; ++n) {
        frame();
        for (const LevelWorker* worker : level.workers)
            workerTraded = workerTraded || (worker->state == kWorkerWorking && worker->job.target == temple);
        if (temple->shaman->state != kShamanPraying)
            continue;
        prayed = prayed || temple->shaman->isPlaying("pray");
        EXPECT_TRUE(temple->prayerFire[0].active && temple->prayerFire[1].active);
        // Once at its peak the glow stays there while he prays.
        if (std::fabs(temple->glowPhase - 3.14159265f / 2.0f) < 1e-5f) {
            held = true;
            EXPECT_EQ(temple->glow.alpha, 255);
        } else {
            EXPECT_FALSE(held) << "the glow left its peak during the prayer";
        }
    }
    ASSERT_FALSE(temple->actionRunning);
    EXPECT_TRUE(workerTraded);
    EXPECT_TRUE(prayed);
    EXPECT_TRUE(held);
    // Each prayer he starts has its chant.
    EXPECT_GE(sounds.count("sound/shaman_pray.ogg"), 1);
    EXPECT_EQ(temple->targetGrade, 0u);
    EXPECT_EQ(temple->shaman->state, kShamanIdle);
    EXPECT_FALSE(temple->prayerFire[0].active || temple->prayerFire[1].active);
    // The mana comes as the temple's output, released as a drop to take.
    uint32_t mana = level.stock[kResourceMana] + temple->output[kResourceMana];
    for (const LevelDrop* drop : level.drops)
        mana += drop->content.amounts[kResourceMana];
    EXPECT_EQ(mana, large.yield[kResourceMana]);
}

TEST_F(Temple, ATradeCalledOffEndsThePrayerAndASaveKeepsTheTempleRuined)
{
    loadTemple(false);
    temple->targetGrade = 64;
    ASSERT_TRUE(level.placeOrder(temple, kTrade));
    for (int n = 0; n < 30 * 30 && temple->shaman->state != kShamanPraying; ++n)
        frame();
    ASSERT_EQ(temple->shaman->state, kShamanPraying);
    // Struck down mid-trade: the prayer ends with it and the shaman calls.
    temple->destroy(1000000);
    ASSERT_TRUE(temple->ruined);
    frame();
    EXPECT_FALSE(temple->prayerFire[0].active);
    EXPECT_EQ(temple->shaman->state, kShamanCalling);
    EXPECT_EQ(temple->getActionMask(), kRepair);
    ASSERT_NE(temple->contextButton, nullptr);
    const std::string text = saved(*temple);
    EXPECT_NE(text.find("type=\"temple\""), std::string::npos) << text;
    EXPECT_NE(text.find("destroyed"), std::string::npos) << text;
}

TEST_F(Temple, ShamansOfTwoRuinsCallForHelpNoCloserThanTheLevelsPause)
{
    LevelWriter file("lvl_test");
    file.settings(0, 0, 0, 0, 0, 600);
    file.task("resource", "wood", 1000);
    file.object("building", cell(8, 10)).set("type", "hut").set("grade", 1ll);
    file.object("building", cell(15, 13)).set("type", "temple").set("destroyed", "true");
    file.object("building", cell(19, 17)).set("type", "temple").set("destroyed", "true");
    file.worker(cell(10, 11));
    load(file);
    std::vector<LevelTemple*> temples;
    for (LevelObject* object : level.objects)
        if (auto* found = dynamic_cast<LevelTemple*>(object))
            temples.push_back(found);
    ASSERT_EQ(temples.size(), 2u);
    level.state = kLevelRunning;  // calls wait for the first order
    std::vector<float> calls;
    bool calling[2] = {false, false};
    for (int n = 0; n < 30 * 90; ++n) {
        frame();
        for (size_t i = 0; i < 2; ++i) {
            const bool now = temples[i]->shaman->isPlaying("ask_help");
            if (now && !calling[i])
                calls.push_back(float(n) * kFrame);
            calling[i] = now;
        }
    }
    ASSERT_GE(calls.size(), 3u) << "they do call";
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i] - calls[i - 1], 5.0f - 2 * kFrame) << i;
}

#endif

} // namespace
