// The grove over the data set's pictures and balance: its gardener's round
// over the trees by grade, the fruit and the baskets that the round's
// progress fills, the ripening that ends the cycle on time, the yield, and
// the shake of a tended tree.
#include "engine/core/Random.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelGroveGardener.h"
#include "tests/game/objects/ProductionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

constexpr uint32_t kCell = 285;

class Grove : public testsupport::ProductionFixture<LevelGrove> {
protected:
    Grove() : ProductionFixture(3, 4) {}

    LevelGrove* add(uint32_t grade) { return ProductionFixture::add(grade, false, kCell); }
    static uint8_t fruit(const LevelGrove& grove, uint32_t tree) { return grove.trees[tree].fruitSprite.alpha; }

    // One whole cycle from a resting grove: the order in which the trees
    // were shaken, and the frames until the yield was stored.
    struct Cycle {
        std::vector<uint32_t> shaken;
        int frames = 0;
        bool yielded = false;
        float mostWhileTending = 0.0f;
    };
    Cycle runCycle(LevelGrove& grove, int limit)
    {
        Cycle cycle;
        for (; cycle.frames < limit && !grove.hasStoredOutput(); ++cycle.frames) {
            float before[LevelGrove::kTreeCount];
            for (uint32_t k = 0; k < LevelGrove::kTreeCount; ++k)
                before[k] = grove.trees[k].shakeTimer;
            step(grove);
            for (uint32_t k = 0; k < LevelGrove::kTreeCount; ++k) {
                if (grove.trees[k].shakeTimer > before[k])
                    cycle.shaken.push_back(k);
            }
            if (grove.groveState == kGroveTending) {
                cycle.mostWhileTending = std::max(cycle.mostWhileTending, grove.actionProgress);
                // The fruit grows on one tree after another.
                if (fruit(grove, 1) > 0) {
                    EXPECT_EQ(fruit(grove, 0), 255) << "frame " << cycle.frames;
                }
                if (fruit(grove, 2) > 0) {
                    EXPECT_EQ(fruit(grove, 1), 255) << "frame " << cycle.frames;
                }
            }
        }
        cycle.yielded = grove.hasStoredOutput();
        return cycle;
    }

};

// By grade the gardener tends one, two or three trees, each once and in
// turn, within the cycle's length; the fruit and the progress follow his
// work, and the cycle yields its record's amount once. At grade 4 his way to
// the third tree ends on a step to the right: the round still ends there.
TEST_F(Grove, TheGardenerTendsTheTreesOfHisGradeInTurnAndTheCycleYieldsOnce)
{
    const std::vector<uint32_t> expected[] = {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2}};
    for (uint32_t grade = 1; grade <= 4; ++grade) {
        SCOPED_TRACE("grade " + std::to_string(grade));
        level.clear();
        LevelGrove* grove = add(grade);
        const float length = grove->cycleLength();
        const Cycle cycle = runCycle(*grove, int(3 * length / kFrame));
        ASSERT_TRUE(cycle.yielded) << "the round ended and the fruit ripened";
        EXPECT_EQ(cycle.shaken, expected[grade - 1]);
        EXPECT_LE(cycle.mostWhileTending, 0.6f);
        EXPECT_GT(cycle.mostWhileTending, 0.4f) << "the round's progress came from the gardener's work";
        // Tending takes less than the cycle here: the ripening fills it.
        EXPECT_NEAR(cycle.frames * kFrame, length, 3 * kFrame);
        const uint32_t wood = g_balance.objects.grove.drop[grade - 1].yield[kResourceWood];
        EXPECT_EQ(grove->output[kResourceWood], wood);
        EXPECT_EQ(grove->groveState, uint32_t(kGroveIdle));
        EXPECT_EQ(grove->gardener->state, uint32_t(kGardenerResting));
        for (uint32_t k = 0; k < LevelGrove::kTreeCount; ++k)
            EXPECT_EQ(fruit(*grove, k), 0) << "tree " << k;
        // The stored output holds the next cycle back.
        for (int i = 0; i < 30; ++i)
            step(*grove);
        EXPECT_EQ(grove->groveState, uint32_t(kGroveIdle));
    }
}

// Halfway through the second of three trees: the first tree's fruit is
// full, the second half grown, the third none, and the basket shows the
// share of the grade's fill.
TEST_F(Grove, HalfwayThroughTheRoundTheFruitAndTheBasketShowHalfTheWork)
{
    LevelGrove* grove = add(3);
    grove->setGroveState(kGroveTending);
    LevelGroveGardener& gardener = *grove->gardener;
    ASSERT_EQ(gardener.state, uint32_t(kGardenerTendingThree));
    ASSERT_TRUE(gardener.bodySprite.playAnimation("action_right", 1.0f, false));
    gardener.bodySprite.update(gardener.bodySprite.animationDuration * 0.5f);
    grove->simulate(0.0f);
    EXPECT_NEAR(gardener.tendProgress, 0.5f, 0.02f);
    EXPECT_EQ(fruit(*grove, 0), 255);
    EXPECT_NEAR(fruit(*grove, 1), 127, 8);
    EXPECT_EQ(fruit(*grove, 2), 0);
    EXPECT_NEAR(grove->actionProgress, 0.3f, 0.012f);
    EXPECT_EQ(grove->basketFrame(), 48u);
    EXPECT_EQ(grove->basketSprite.alpha, 255);
    EXPECT_EQ(grove->ripeBasketSprite.alpha, 0);
}

// A round that outlasts the cycle: the ripening ends at its first step and
// the cycle yields there.
TEST_F(Grove, ARoundLongerThanTheCycleEndsTheRipeningAtItsFirstStep)
{
    LevelGrove* grove = add(2);
    g_balance.objects.grove.drop[1].rate = 1.0f / 0.5f;
    ASSERT_NEAR(grove->cycleLength(), 0.5f, 1e-5f);
    step(*grove);
    ASSERT_EQ(grove->groveState, uint32_t(kGroveTending));
    int frames = 0;
    while (grove->groveState == kGroveTending && frames++ < 900)
        step(*grove);
    ASSERT_EQ(grove->groveState, uint32_t(kGroveRipening));
    EXPECT_GT(grove->tendTimer, 0.5f);
    EXPECT_FALSE(grove->hasStoredOutput());
    step(*grove);
    EXPECT_EQ(grove->groveState, uint32_t(kGroveIdle));
    EXPECT_TRUE(grove->hasStoredOutput());
}

// A shaken tree swings about its foot three times in three quarters of a
// second, never by more than a degree, and stands still after.
TEST_F(Grove, AShakenTreeSwingsThreeTimesWithinItsTimeByAtMostADegree)
{
    LevelGrove* grove = add(1);
    GroveTree& tree = grove->trees[1];
    const velmara::video::AtlasFrame* frame = tree.treeSprite.currentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(tree.treeSprite.pivotX, frame->offsetX + frame->width / 2);
    EXPECT_EQ(tree.treeSprite.pivotY, frame->offsetY + frame->height);
    tree.shake();
    int turns = 0;
    float last = 0.0f;
    float widest = 0.0f;
    const float dt = 1.0f / 600.0f;
    for (int i = 0; i < 450; ++i) {
        tree.update(dt);
        const float now = tree.treeSprite.rotation;
        widest = std::max(widest, std::fabs(now));
        if ((now > 0.0f && last < 0.0f) || (now < 0.0f && last > 0.0f))
            ++turns;
        if (now != 0.0f)
            last = now;
    }
    EXPECT_LE(widest, 3.14159265f / 180.0f);
    EXPECT_GT(widest, 0.5f * 3.14159265f / 180.0f);
    EXPECT_EQ(turns, 5) << "three swings: five changes of side";
    tree.update(dt);
    EXPECT_EQ(tree.treeSprite.rotation, 0.0f);
}

#endif

} // namespace
