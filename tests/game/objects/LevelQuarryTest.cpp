// The quarry over the data set's pictures and balance: what it offers by
// the level's maximum grade, the frames of each stage while it is built or
// upgraded, its production cycle with the crane and the mason, the cycle's
// yield, and its mason's choices.
#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelQuarryMason.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/ElementText.h"
#include "tests/support/RecordingRender2D.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

// The default cell. getPositionIndex reports the cell before it, 284.
constexpr uint32_t kCell = 285;

class Quarry : public testsupport::ProductionFixture<LevelQuarry> {
protected:
    Quarry() : ProductionFixture(1, 2) {}

    // Forwards to the fixture with kCell as the default position.
    LevelQuarry* add(uint32_t grade, bool ruined = false, uint32_t cell = kCell)
    {
        return ProductionFixture::add(grade, ruined, cell);
    }
    // Returns "" when no animation is set, so the string checks never get a null pointer.
    static const char* bodyAnimation(const LevelQuarryMason& mason)
    {
        return mason.bodySprite.animation != nullptr ? mason.bodySprite.animation->name : "";
    }
};

TEST_F(Quarry, OffersFollowTheLevelsMaximumGradeAndAHeldProblem)
{
    LevelQuarry* quarry = add(1);
    // At grade 1 the quarry offers upgrade (128) and tear-down (256); at grade 2 only tear-down
    // remains.
    EXPECT_EQ(quarry->getActionMask(), 128u | 256u);
    quarry->setGrade(2);
    EXPECT_EQ(quarry->getActionMask(), 256u) << "at the level's maximum only tearing down";
    level.maximumGrade[1] = 0;
    EXPECT_EQ(quarry->getActionMask(), 0u);
    quarry->ruined = true;
    // With a maximum of 0 a ruin offers only repair. A maximum of 3 adds tear-down back.
    EXPECT_EQ(quarry->getActionMask(), 64u) << "a ruin with no maximum is only repaired";
    level.maximumGrade[1] = 3;
    EXPECT_EQ(quarry->getActionMask(), 64u | 256u);
    quarry->ruined = false;
    // A flood that holds the next cycle leaves nothing to order until it
    // is fixed; its fix lets the orders back.
    quarry->attachProblem(kProblemFlood);
    // With no cycles left and the flood waiting, no order is offered. Once the problem is fixing,
    // the orders come back.
    quarry->problem->cyclesLeft = 0;
    quarry->problem->state = kProblemStateWaiting;
    EXPECT_EQ(quarry->getActionMask(), 0u);
    quarry->problem->state = kProblemStateFixing;
    EXPECT_EQ(quarry->getActionMask(), 128u | 256u);

    // The records: tearing down a ruin or a grade-3 quarry, the upgrade
    // from grade 2.
    const BuildingActions& actions = g_balance.objects.quarry.actions;
    quarry->setGrade(3);
    // destroy is indexed by the grade, so grade 3 uses destroy[3] and a ruin uses destroy[0].
    // upgrade uses the grade minus one, so grade 2 uses upgrade[1].
    EXPECT_EQ(quarry->getActionDesc(256), &actions.destroy[3]);
    EXPECT_EQ(quarry->getActionDesc(64), &actions.repair);
    quarry->setGrade(2);
    EXPECT_EQ(quarry->getActionDesc(128), &actions.upgrade[1]);
    quarry->ruined = true;
    EXPECT_EQ(quarry->getActionDesc(256), &actions.destroy[0]);
    EXPECT_EQ(quarry->getActionDesc(4), &actions.build);
}

TEST_F(Quarry, EachStageShowsItsFramesAndABandsEdgeCrossFades)
{
    LevelQuarry* quarry = add(2);
    quarry->startAction(128);
    // A grade-2 quarry upgrading at progress 0.6 shows grade 2.6, which lies past the blend band,
    // so no frames fade.
    quarry->actionProgress = 0.6f;  // grade 2.6
    quarry->refreshSprites();
    EXPECT_EQ(quarry->mainFrames.current, 16u);
    EXPECT_EQ(quarry->lower.frames.current, 7u);
    EXPECT_EQ(quarry->upper.frames.current, 1u);
    EXPECT_EQ(quarry->craneFrames.current, 3u);
    EXPECT_FALSE(quarry->isFrameFading());

    // Grade 2.4: the grade-2 quarry fades into the next stage, every layer
    // that changes with it.
    quarry->actionProgress = 0.4f;
    quarry->refreshSprites();
    EXPECT_EQ(quarry->mainFrames.current, 15u);
    EXPECT_EQ(quarry->mainFrames.previous, 16u);
    // Grade 2.4 lies inside the 0.15-wide band before the stage edge at 2.5. The fade is (2.5 -
    // 2.4) / 0.15, about 0.667.
    EXPECT_NEAR(quarry->frameFade, (2.5f - 2.4f) / 0.15f, 1e-4f);
    EXPECT_EQ(quarry->lower.frames.previous, 7u);
    EXPECT_EQ(quarry->upper.frames.previous, 1u);
    EXPECT_EQ(quarry->craneFrames.current, 357u);
    EXPECT_EQ(quarry->craneFrames.previous, 3u);
    velmara::test::RecordingRender2D render;
    quarry->draw(kLayerBody);
    std::set<uint32_t> mainDrawn;
    uint32_t mainAlphas = 0;
    // Collects the frames and alphas of the main sprite's draws only, ignoring the other layers.
    for (const auto& drawn : render.drawn) {
        if (drawn.sprite == quarry->mainSprite) {
            mainDrawn.insert(drawn.frame);
            mainAlphas += drawn.alpha;
        }
    }
    EXPECT_EQ(mainDrawn, (std::set<uint32_t>{15, 16}));
    // Drawn once per frame, the two draws together add up to the sprite's full 255.
    EXPECT_NEAR(double(mainAlphas), 255.0, 1.0) << "the two frames share the picture's opacity";
    EXPECT_EQ(render.countOf(quarry->crane), 2u);
    // Stops the upgrade so setRuined below starts from an idle quarry.
    quarry->cancelAction();

    // A ruin, a plot and a site's first dig.
    quarry->setRuined(true);
    EXPECT_EQ(quarry->mainFrames.current, 9u);
    EXPECT_EQ(quarry->craneFrames.current, 5u);
    LevelQuarry* site = add(0, false, 320);
    // A grade-0 quarry on cell 320 being built shows frame 10, with the crane at frame 0.
    site->startAction(4);
    site->refreshSprites();
    EXPECT_EQ(site->mainFrames.current, 10u);
    EXPECT_EQ(site->craneFrames.current, 0u);
}

TEST_F(Quarry, ACancelledRepairGivesTheRuinItsGradeBack)
{
    LevelQuarry* quarry = add(2, true);
    // Starting a repair drops the grade to 0 and keeps 2 as the target.
    quarry->startAction(64);
    EXPECT_EQ(quarry->grade, 0u);
    EXPECT_EQ(quarry->targetGrade, 2u);
    quarry->progressAction(64, 0.5f);
    // Cancelling halfway gives the grade back, keeps the ruin and its frame 9, and stops the
    // action.
    quarry->cancelAction();
    EXPECT_EQ(quarry->grade, 2u);
    EXPECT_TRUE(quarry->ruined);
    EXPECT_FALSE(quarry->actionRunning);
    EXPECT_EQ(quarry->mainFrames.current, 9u);
    // Repaired to the end it stands at its grade again and its mason
    // thanks the player.
    quarry->startAction(64);
    // Setting progress to 1.0 lets completeAction finish the repair without stepping through it.
    quarry->actionProgress = 1.0f;
    quarry->completeAction();
    EXPECT_EQ(quarry->grade, 2u);
    EXPECT_FALSE(quarry->ruined);
    EXPECT_EQ(quarry->mason->state, uint32_t(kMasonThanking));
    EXPECT_EQ(quarry->craneState, uint32_t(kCraneIdle));
}

TEST_F(Quarry, ACyclesYieldTakesTheHornOfPlentyAndTheProblemsFactorTruncated)
{
    g_balance.objects.quarry.drop[0] = ActionDesc{};
    g_balance.objects.quarry.drop[0].yield[kResourceRock] = 5;
    // 5 rocks times the 1.5 benefit is 7.5, which truncates to 7.
    g_balance.drops.horn_of_plenty.benefit = 1.5f;
    LevelQuarry* quarry = add(1);
    uint32_t amounts[kResourceCount];
    quarry->getYield(amounts);
    EXPECT_EQ(amounts[kResourceRock], 5u);
    level.effects[0].kind = 4;  // the horn of plenty
    quarry->getYield(amounts);
    EXPECT_EQ(amounts[kResourceRock], 7u);
    quarry->attachProblem(kProblemFlood);
    // A cycle factor of 0.5 on top gives 5 x 1.5 x 0.5 = 3.75, which truncates to 3.
    quarry->problem->cycleFactor = 0.5f;
    quarry->getYield(amounts);
    EXPECT_EQ(amounts[kResourceRock], 3u) << "5 x 1.5 x 0.5 = 3.75";
    // The grade picks the record: "drop2" from grade 2.
    g_balance.objects.quarry.drop[1] = ActionDesc{};
    g_balance.objects.quarry.drop[1].yield[kResourceRock] = 4;
    // At grade 2 the yield comes from drop[1], with no effect or factor applied.
    quarry->setGrade(2);
    quarry->problem->cycleFactor = 1.0f;
    level.effects[0].kind = 0;
    quarry->getYield(amounts);
    EXPECT_EQ(amounts[kResourceRock], 4u);
}

TEST_F(Quarry, ACycleWaitsWorksYieldsOnceAndWaitsForItsDropsToBeTaken)
{
    LevelQuarry* quarry = add(1);
    ASSERT_GT(quarry->workAnimationLength(), 0.5f) << "the crane's work is shown";
    const float length = quarry->cycleLength();
    ASSERT_GT(length, quarry->workAnimationLength());
    const uint32_t rocks = g_balance.objects.quarry.drop[0].yield[kResourceRock];
    ASSERT_GT(rocks, 0u);

    // One step moves a built quarry's crane to waiting and sets the mason swinging "kirka".
    step(*quarry);
    EXPECT_EQ(quarry->craneState, uint32_t(kCraneWaiting)) << "a built quarry starts at once";
    EXPECT_EQ(quarry->mason->state, uint32_t(kMasonWorking));
    EXPECT_STREQ(bodyAnimation(*quarry->mason), "kirka");

    float last = 0.0f;
    bool sawWork = false;
    int frames = 0;
    // Steps for at most two cycle lengths, stopping as soon as output is stored.
    for (; frames < int(2 * length / kFrame) && !quarry->hasStoredOutput(); ++frames) {
        step(*quarry);
        if (quarry->craneState == kCraneWorking) {
            sawWork = true;
            // While the crane works, the mason stands aside.
            EXPECT_EQ(quarry->mason->state, uint32_t(kMasonAside));
        }
        if (!quarry->hasStoredOutput()) {
            // Until the yield lands, progress never falls back and stays below 1.
            EXPECT_GE(quarry->actionProgress, last);
            EXPECT_LT(quarry->actionProgress, 1.0f);
            last = quarry->actionProgress;
        }
    }
    ASSERT_TRUE(quarry->hasStoredOutput());
    EXPECT_TRUE(sawWork);
    // The yield lands within two frames of the cycle length, the crane sound plays once, and the
    // output holds exactly one cycle's rocks.
    EXPECT_NEAR(frames * kFrame, length, 2 * kFrame);
    EXPECT_EQ(sounds.count("sound/quarry_crane.ogg"), 1);
    EXPECT_EQ(quarry->output[kResourceRock], rocks) << "one cycle's yield, once";
    EXPECT_EQ(quarry->craneState, uint32_t(kCraneIdle));

    // The output leaves as drops; the crane rests until the last is taken.
    for (int i = 0; i < 300; ++i) {
        quarry->update(kFrame);
        level.stepObjects(kFrame);
        level.updateDrops(kFrame);
        ASSERT_EQ(quarry->craneState, uint32_t(kCraneIdle));
    }
    ASSERT_FALSE(level.drops.empty());
    EXPECT_EQ(quarry->output[kResourceRock], 0u);
    uint32_t dropped = 0;
    for (LevelDrop* drop : level.drops) {
        dropped += drop->content.amounts[kResourceRock];
        // Marks every drop taken and released so the next updateDrops removes them. Their rocks
        // add up to one cycle's yield.
        drop->taken = true;
        drop->released = true;
    }
    EXPECT_EQ(dropped, rocks);
    level.updateDrops(kFrame);
    quarry->update(kFrame);
    level.stepObjects(kFrame);
    // Once no drop is left, the crane goes back to waiting.
    EXPECT_EQ(quarry->craneState, uint32_t(kCraneWaiting));
}

TEST_F(Quarry, SavesItsTypeGradeAndRuinAndLetsItsDropsFallBesideIt)
{
    LevelQuarry* quarry = add(2);
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    ASSERT_TRUE(quarry->save(node));
    EXPECT_EQ(velmara::test::elementText(node), "building type=quarry grade=2 position=285");
    EXPECT_EQ(quarry->getPositionIndex(), kCell - 1);
    LevelQuarry corner(0);
    // At cell 0 there is no earlier cell, so the index stays 0.
    EXPECT_EQ(corner.getPositionIndex(), 0u) << "no cell before the first";
}

TEST_F(Quarry, TheMasonRestsLooksAndCallsForHelpOnceInFiveSecondsLevelWide)
{
    // Resting: the head goes up and down, up it sometimes looks round.
    LevelQuarry* quarry = add(1);
    LevelQuarryMason& mason = *quarry->mason;
    // Each call picks the next resting animation. Clearing animation afterwards makes the next
    // call choose again.
    mason.setState(kMasonResting);
    std::set<std::string> resting;
    for (int i = 0; i < 60; ++i) {
        const bool wasUp = mason.headUp;
        mason.setAnimation("idle");
        const std::string name = bodyAnimation(mason);
        resting.insert(name);
        if (name == "head_up") {
            // head_up starts only with the head down; head_down and look_loop start only with it
            // up.
            EXPECT_FALSE(wasUp);
        } else if (name == "head_down" || name == "look_loop") {
            EXPECT_TRUE(wasUp);
        }
        mason.bodySprite.animation = nullptr;
    }
    // Across the 60 picks all four resting animations appear.
    EXPECT_EQ(resting, (std::set<std::string>{"idle", "head_up", "head_down", "look_loop"}));

    // Two ruined quarries call: whoever calls first silences the other.
    LevelQuarry* other = add(1, true, 320);
    // Ruining both quarries sets both masons calling for help.
    quarry->setRuined(true);
    ASSERT_EQ(mason.state, uint32_t(kMasonCalling));
    ASSERT_EQ(other->mason->state, uint32_t(kMasonCalling));
    // A zero hint timer lets the first call through.
    level.idleHintTimer = 0.0f;
    sounds.clear();
    int calls = 0;
    // No time passes in the loop, so the 5 s timer set by the first call blocks every later one,
    // on either quarry.
    for (int i = 0; i < 200; ++i) {
        for (LevelQuarryMason* each : {&mason, other->mason}) {
            each->bodySprite.animation = nullptr;
            each->setAnimation("look");
            calls += std::strcmp(bodyAnimation(*each), "ask_help") == 0;
        }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sounds.count("sound/worker_ask_help.ogg"), 1);
    EXPECT_FLOAT_EQ(level.idleHintTimer, 5.0f);

    // Thanks go back to rest only when "thanks" ends.
    mason.setState(kMasonThanking);
    // Entering thanking starts "thanks" at once.
    EXPECT_STREQ(bodyAnimation(mason), "thanks");
    mason.bodySprite.animation = nullptr;
    // Passing "look" keeps the mason thanking; only "thanks" moves it on to resting.
    mason.setAnimation("look");
    EXPECT_EQ(mason.state, uint32_t(kMasonThanking));
    EXPECT_STREQ(bodyAnimation(mason), "thanks");
    mason.setAnimation("thanks");
    EXPECT_EQ(mason.state, uint32_t(kMasonResting));

    // The pick is not started over while it swings.
    mason.setState(kMasonWorking);
    mason.update(0.1f);
    const float into = mason.bodySprite.animationTime;
    ASSERT_GT(into, 0.0f);
    // Setting the working state again keeps the swing's animation time, so the pick is not
    // restarted.
    mason.setState(kMasonWorking);
    EXPECT_FLOAT_EQ(mason.bodySprite.animationTime, into);

    // A won level: the resting mason of a quarry whose rocks still wait
    // to be taken celebrates.
    quarry->setRuined(false);
    // One rock still waiting and the level in its completion image make the next simulate set the
    // mason to final.
    quarry->output[kResourceRock] = 1;
    level.state = kLevelCompletionImage;
    quarry->simulate(kFrame);
    EXPECT_EQ(mason.state, uint32_t(kMasonFinal));
}

#endif

} // namespace
