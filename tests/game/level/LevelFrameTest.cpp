// The level's frame: the time limit and its sounds, the drop effects in
// their three slots, sickness, the unit and object steps, and the state
// changes update and simulate make.
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "game/app/Settings.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelRuvo.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/LevelCompleteImage.h"
#include "game/ui/LevelStatisticsWindow.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ruvo;

namespace {

// Sound paths the tests look up in the recorder; each check counts how often one of them has
// played or reads its last play.
const char* const kCoin = "sound/time_coin_up.ogg";
const char* const kTick = "sound/time_is_up_start.ogg";
const char* const kTimeUp = "sound/time_is_up_end.ogg";
const char* const kEffect = "sound/drop_effect.ogg";

// A plain map object that counts its simulation steps and may run a
// step of the test's own.
class Probe : public LevelObject {
public:
    // One cell wide and high, with no actions, so the level treats it as a bare object whose only
    // visible behaviour is the step count.
    explicit Probe(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The step count is raised before the hook runs, so a hook that changes level state still sees
    // this step counted.
    void simulate(float) override
    {
        ++steps;
        if (onSimulate)
            onSimulate();
    }
    int steps = 0;
    std::function<void()> onSimulate;
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        // The tests change the global balance freely, so a copy is taken here and put back in
        // TearDown; otherwise one test's durations and factors would leak into the next.
        saved = g_balance;
        // With playTime equal to timeLeft at 100, the fraction of time left is timeLeft / 100; the
        // coin marks sit at 0.5 and 0.25 of that.
        g_balance.time.gold = 0.5f;
        g_balance.time.silver = 0.25f;
        level.playTime = 100.0f;
        level.timeLeft = 100.0f;
        level.state = kLevelRunning;
    }
    void TearDown() override { g_balance = saved; }

    Probe* addProbe(uint32_t cell)
    {
        auto* probe = new Probe(cell);
        level.addObject(probe);
        return probe;
    }
    // Pushes straight into the worker list rather than through the level's own add call, so the
    // back pointer to the level is set by hand first.
    LevelWorker* addWorker(uint32_t cell, uint32_t state = kWorkerIdle)
    {
        auto* worker = new LevelWorker(cell);
        worker->level = &level;
        worker->state = state;
        level.workers.push_back(worker);
        return worker;
    }
    // The second argument goes into the first amount slot only; a collected drop of kind 0 adds it
    // to stock[0], as the fade tests show.
    LevelDrop* addDrop(uint32_t kind, uint32_t rock)
    {
        DropContent content;
        content.kind = kind;
        content.amounts[0] = rock;
        auto* drop = new LevelDrop(0, nullptr, content);
        level.drops.push_back(drop);
        return drop;
    }
    // A content with only a kind set, so kinds that carry no amounts test the effect path alone.
    void apply(uint32_t kind)
    {
        DropContent content;
        content.kind = kind;
        level.applyDropEffect(content);
    }
    // Counts effect slots holding a kind, which shows both whether an effect took a slot and that
    // no kind fills two.
    unsigned slotsHolding(uint32_t kind) const
    {
        return unsigned(std::count_if(std::begin(level.effects), std::end(level.effects),
                                      [kind](const DropEffect& effect) { return effect.kind == kind; }));
    }

    BalanceData saved;
    Level level;
    velmara::test::SoundRecorder sounds;
};

TEST_F(Frame, TimeRunsOnlyOnceTheFirstOrderIsGivenAndThatFrameStartsIt)
{
    // With no job queued, update leaves the level waiting; the first queued job is the order that
    // the next update turns into a running level.
    level.state = kLevelWaitingForOrder;
    const LevelPoint cursor{0, 0};
    level.update(1.0f, &cursor);
    EXPECT_EQ(level.state, kLevelWaitingForOrder);
    auto* probe = addProbe(200);
    // The reference is added by hand before the job takes the probe as its target.
    probe->addRef();
    level.jobs.push_back(LevelJob{probe, 1, 1});
    level.update(1.0f, &cursor);
    EXPECT_EQ(level.state, kLevelRunning);
    // Time counts down only once running: 100 - 2 = 98.
    level.simulate(2.0f);
    EXPECT_FLOAT_EQ(level.timeLeft, 98.0f);
}

TEST_F(Frame, CrossingBothMarksInOneFramePlaysTheCoinSoundOnce)
{
    level.timeLeft = 60.0f;
    // 60 to 20 is a fraction of 0.6 to 0.2, passing both 0.5 and 0.25 in one step, yet the coin
    // plays once.
    level.simulate(40.0f);
    EXPECT_EQ(sounds.count(kCoin), 1);
    level.simulate(1.0f);  // 0.20 to 0.19: no mark
    EXPECT_EQ(sounds.count(kCoin), 1);
    level.timeLeft = 26.0f;
    level.simulate(1.0f);  // 0.26 to 0.25: still at the mark
    EXPECT_EQ(sounds.count(kCoin), 1);
    // 0.25 to 0.245 finally goes below the silver mark: a mark counts only when the fraction drops
    // under it, not when it lands on it.
    level.simulate(0.5f);
    EXPECT_EQ(sounds.count(kCoin), 2);
}

TEST_F(Frame, TheLastFifteenSecondsTickOnEachWholeSecondLouderTowardsTheEnd)
{
    level.timeLeft = 15.5f;
    // 15.5 to 14.5 passes the whole second 15, so one tick plays at volume 1 - 14.5 / 15, quiet
    // here and louder as the time left shrinks.
    level.simulate(1.0f);
    ASSERT_EQ(sounds.count(kTick), 1);
    EXPECT_FLOAT_EQ(sounds.last(kTick)->volume, 1.0f - 14.5f / 15.0f);
    level.timeLeft = 14.2f;
    // 14.2 to 14.1 passes no whole second, so no tick.
    level.simulate(0.1f);
    EXPECT_EQ(sounds.count(kTick), 1);
    level.timeLeft = 16.5f;
    level.simulate(1.0f);  // 16 to 15.5 is outside the last fifteen seconds
    EXPECT_EQ(sounds.count(kTick), 1);
}

TEST_F(Frame, AfterTimeRunsOutTheLevelGoesOnAndTheMusicComesBack)
{
    level.music = velmara::sound::spawnInstance(velmara::String("music/level.ogg"), 0);
    ASSERT_NE(level.music, nullptr);
    level.timeLeft = 1.0f;
    // Reaching exactly zero silences the music but does not yet play the time-up sound.
    level.simulate(1.0f);
    EXPECT_EQ(level.music->volume, 0.0f);
    EXPECT_EQ(sounds.count(kTimeUp), 0);  // exactly 0 is not below 0
    // At -7.5 time is below zero: the time-up sound plays once and the music is halfway back, 0.5;
    // by -15 it is full and stays there.
    level.simulate(7.5f);
    EXPECT_EQ(sounds.count(kTimeUp), 1);
    EXPECT_FLOAT_EQ(level.music->volume, 0.5f);
    level.simulate(7.5f);
    EXPECT_FLOAT_EQ(level.music->volume, 1.0f);
    level.simulate(10.0f);
    EXPECT_FLOAT_EQ(level.music->volume, 1.0f);
    EXPECT_EQ(sounds.count(kTimeUp), 1);
    // Running out of time does not end the level; timeLeft keeps falling below zero, 1 - 26 = -25.
    EXPECT_EQ(level.state, kLevelRunning);
    EXPECT_FLOAT_EQ(level.timeLeft, -25.0f);
}

TEST_F(Frame, ALevelWithoutPlayTimeHasNoLimitToRunOut)
{
    // A playTime of zero means no limit: timeLeft is not counted down and no coin, tick or time-up
    // sound plays.
    level.playTime = 0.0f;
    level.timeLeft = 0.0f;
    level.simulate(1.0f);
    EXPECT_EQ(level.timeLeft, 0.0f);
    EXPECT_TRUE(sounds.played().empty());
}

TEST_F(Frame, ATimedDropTakesAFreeSlotOrRestartsItsOwnAndAFourthKindIsLost)
{
    g_balance.drops.sandals.time = 10.0f;
    g_balance.drops.scales.time = 10.0f;
    g_balance.drops.horn_of_plenty.time = 10.0f;
    g_balance.drops.shield.time = 10.0f;
    // Kinds 1, 3 and 4 each take one of the three slots with the effect sound; kind 5 later finds
    // no free slot and is dropped silently.
    apply(1);
    apply(3);
    apply(4);
    EXPECT_EQ(sounds.count(kEffect), 3);
    level.updateDropEffects(2.0f);
    apply(5);
    EXPECT_EQ(sounds.count(kEffect), 3);
    EXPECT_EQ(slotsHolding(5), 0u);
    // A kind already running restarts its own slot: elapsed in slot 1 goes back to 0 while slot 0
    // keeps its 2 seconds, and still only one slot holds kind 3.
    apply(3);
    EXPECT_EQ(sounds.count(kEffect), 4);
    EXPECT_EQ(slotsHolding(3), 1u);
    EXPECT_EQ(level.effects[1].elapsed, 0.0f);
    EXPECT_EQ(level.effects[0].elapsed, 2.0f);
    apply(7);  // a piece gives no effect
    apply(12);
    EXPECT_EQ(sounds.count(kEffect), 4);
}

TEST_F(Frame, EffectsThatEndMoveTheRestForwardSoNoKindRunsTwice)
{
    g_balance.drops.sandals.time = 1.0f;
    g_balance.drops.scales.time = 1.0f;
    g_balance.drops.horn_of_plenty.time = 5.0f;
    // Sandals and scales last 1 second, the horn 5; after 1 second the first two end and the horn
    // moves up to slot 0.
    apply(1);
    apply(3);
    apply(4);
    level.updateDropEffects(1.0f);
    EXPECT_EQ(level.effects[0].kind, 4u);
    EXPECT_EQ(level.effects[1].kind, 0u);
    EXPECT_EQ(level.effects[2].kind, 0u);
    // A freed slot's kind is cleared to 0 but its old duration of 1 is left in place.
    EXPECT_FLOAT_EQ(level.effects[1].duration, 1.0f);
    // Applying the horn again finds it in slot 0 and restarts it there rather than taking the free
    // slot 1.
    apply(4);
    EXPECT_EQ(slotsHolding(4), 1u);
    EXPECT_EQ(level.effects[0].elapsed, 0.0f);
    // Ending exactly at the duration frees the slot.
    level.updateDropEffects(5.0f);
    EXPECT_EQ(slotsHolding(4), 0u);
}

TEST_F(Frame, SandalsSpeedTheWorkersUpToTheirLimitsAndTheFactorsFollowTheSlots)
{
    g_balance.drops.sandals.time = 10.0f;
    g_balance.drops.sandals.run_speed = 1.5f;
    g_balance.drops.sandals.work_speed = 2.0f;
    g_balance.drops.horn_of_plenty.time = 3.0f;
    g_balance.drops.horn_of_plenty.benefit = 2.0f;
    g_balance.drops.scales.time = 3.0f;
    g_balance.drops.scales.benefit = 1.5f;
    // Both factors are 1 with no effect running; the horn's factor is its full benefit of 2 as
    // soon as it takes a slot.
    EXPECT_EQ(level.hornOfPlentyFactor(), 1.0f);
    EXPECT_EQ(level.scalesFactor(), 1.0f);
    apply(1);
    apply(4);
    EXPECT_EQ(level.hornOfPlentyFactor(), 2.0f);
    EXPECT_EQ(level.scalesFactor(), 1.0f);
    // The work factor climbs towards the sandals' 2.0 by 1 per second here, 1 + 0.75 = 1.75, and
    // is held at 2.0 after 1.5 seconds; the walk factor is already at its 1.5 limit.
    level.updateDropEffects(0.75f);
    EXPECT_FLOAT_EQ(level.walkFactor, 1.5f);
    EXPECT_FLOAT_EQ(level.workFactor, 1.75f);
    level.updateDropEffects(0.75f);
    EXPECT_FLOAT_EQ(level.walkFactor, 1.5f);
    EXPECT_FLOAT_EQ(level.workFactor, 2.0f);
    apply(3);
    EXPECT_EQ(level.scalesFactor(), 1.5f);
    // The horn's elapsed time reaches 1.5 + 3 = 4.5, past its 3-second duration, so its factor
    // falls back to 1.
    level.updateDropEffects(3.0f);
    EXPECT_EQ(level.hornOfPlentyFactor(), 1.0f);
}

TEST_F(Frame, TheShieldDestroysOnlyGhostsLongEnoughOnTheMapAndFullyThere)
{
    // Ghosts need at least 2 seconds on the map: the ghost at 2.5 is destroyed, the one at 1.0 is
    // spared, and the one at 5.0 is spared because its appearFactor is only 0.5.
    g_balance.drops.shield.time = 5.0f;
    g_balance.drops.shield.ghost_live_time = 2.0f;
    auto* old = new LevelGhost(100);
    old->lives = 3;
    old->lifetime = 2.5f;
    auto* young = new LevelGhost(101);
    young->lives = 3;
    young->lifetime = 1.0f;
    auto* faint = new LevelGhost(102);
    faint->lives = 3;
    faint->lifetime = 5.0f;
    faint->appearFactor = 0.5f;
    level.ghosts = {old, young, faint};
    apply(5);
    level.updateDropEffects(0.1f);
    EXPECT_EQ(old->lives, 0u);
    EXPECT_GE(old->state, 3u) << "dying, or fading without a death animation";
    EXPECT_EQ(young->lives, 3u);
    EXPECT_EQ(faint->lives, 3u);
}

TEST_F(Frame, ResourceAndCupDropsFillTheStockAndDropTasksCountThem)
{
    // Kind 2 is a cup: each one adds cup_of_fertility[2] to stock[2], 7 + 7 = 14; a task coded
    // 1024 + kind counts those drops, and reaching its count of 2 plays the completion sound once.
    g_balance.drops.cup_of_fertility[2] = 7;
    level.tasks[0].code = 1024 + 2;
    level.tasks[0].count = 2;
    DropContent resources;
    resources.amounts[0] = 5;
    resources.amounts[4] = 1;
    // A content with amounts and no kind adds each amount to the matching stock slot without
    // playing the effect sound.
    level.applyDropEffect(resources);
    apply(2);
    apply(2);
    EXPECT_EQ(level.stock[0], 5u);
    EXPECT_EQ(level.stock[4], 1u);
    EXPECT_EQ(level.stock[2], 14u);
    EXPECT_EQ(level.tasks[0].progress, 2u);
    EXPECT_EQ(sounds.count("sound/level_task_complette.ogg"), 1);
    EXPECT_EQ(sounds.count(kEffect), 0);
}

TEST_F(Frame, TwoDropsFadedInOneFrameAreAppliedInTwoFrames)
{
    LevelDrop* first = addDrop(0, 3);
    LevelDrop* second = addDrop(0, 4);
    first->released = true;
    second->released = true;
    first->alpha = 0.0f;
    second->alpha = 0.0f;
    addDrop(0, 100);  // lying untaken
    // Both released drops have faded out, but each call applies and removes only one; the untaken
    // drop of 100 is left alone.
    level.updateDrops(0.0f);
    EXPECT_EQ(level.stock[0], 3u);
    EXPECT_EQ(level.drops.size(), 2u);
    level.updateDrops(0.0f);
    EXPECT_EQ(level.stock[0], 7u);
    EXPECT_EQ(level.drops.size(), 1u);
}

TEST_F(Frame, ACollectedEffectDropTakesAQuarterSecondToFade)
{
    g_balance.drops.sandals.time = 10.0f;
    LevelDrop* drop = addDrop(1, 0);
    drop->released = true;
    // After 0.2 seconds the released drop has not yet faded; at 0.25 in total its effect takes a
    // slot and the drop is removed.
    level.updateDrops(0.2f);
    EXPECT_EQ(slotsHolding(1), 0u);
    level.updateDrops(0.05f);
    EXPECT_EQ(slotsHolding(1), 1u);
    EXPECT_TRUE(level.drops.empty());
}

TEST_F(Frame, AfterTheWinDropsLeftOnTheMapDisappear)
{
    addDrop(0, 1);
    LevelDrop* held = addDrop(0, 2);
    held->taken = true;
    // Before the win every drop stays; once the completion image shows, untaken drops are removed
    // and only the taken one remains.
    level.updateDrops(0.0f);
    EXPECT_EQ(level.drops.size(), 2u);
    level.state = kLevelCompletionImage;
    level.updateDrops(0.0f);
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops[0], held);
}

TEST_F(Frame, SicknessStrikesTheFirstIdleHealthyWorkerWhileEnoughStayHealthy)
{
    level.unitsSick = true;
    g_balance.problems.sick.newWorkerSickTimeout = 2.0f;
    g_balance.problems.sick.minimumNotSickedWorkers = 1;
    // List order matters: the busy worker is not idle and the leaving one is excluded, so the idle
    // sitting worker is the first that can fall sick.
    LevelWorker* busy = addWorker(10, kWorkerWorking);
    LevelWorker* leaving = addWorker(11);
    leaving->leaving = true;
    LevelWorker* idle = addWorker(12, kWorkerIdleSitting);
    LevelWorker* second = addWorker(13);
    // 1.9 seconds is under the 2-second timeout; the next 0.1 reaches it, strikes the worker and
    // resets the timer to 0.
    level.spreadSickness(1.9f);
    EXPECT_FALSE(idle->sick);
    level.spreadSickness(0.1f);
    EXPECT_TRUE(idle->sick);
    EXPECT_FALSE(busy->sick);
    EXPECT_FALSE(leaving->sick);
    EXPECT_EQ(level.sicknessTimer, 0.0f);
    level.spreadSickness(2.0f);
    EXPECT_TRUE(second->sick);
    // Two healthy left (busy, leaving) is above the minimum, but neither
    // can fall sick: the timer keeps running.
    level.spreadSickness(2.0f);
    EXPECT_EQ(level.sicknessTimer, 2.0f);
    busy->sick = true;
    level.spreadSickness(1.0f);  // one healthy left: not above the minimum
    EXPECT_EQ(level.sicknessTimer, 0.0f);
}

TEST_F(Frame, EveryWorkerCuredInAFrameCounts)
{
    LevelWorker* a = addWorker(10);
    LevelWorker* b = addWorker(11);
    LevelWorker* c = addWorker(12);
    a->sick = b->sick = c->sick = true;
    // The probe's step cures two workers in the middle of the frame; the statistic counts workers
    // who went from sick to healthy during the simulate call, so the unchanged next frame adds
    // nothing.
    Probe* healer = addProbe(200);
    healer->onSimulate = [&] { a->sick = b->sick = false; };
    level.simulate(0.1f);
    EXPECT_EQ(level.statistics[9], 2u);
    healer->onSimulate = nullptr;
    level.simulate(0.1f);
    EXPECT_EQ(level.statistics[9], 2u);
}

TEST_F(Frame, ReplacedObjectsAreSwappedAndEveryObjectSimulatesOnce)
{
    Probe* a = addProbe(100);
    Probe* b = addProbe(101);
    Probe* c = addProbe(102);
    auto* ra = new Probe(100);
    auto* rc = new Probe(102);
    // A replaced object's replacement takes its place in the list and is stepped once in the same
    // frame, while the old object is not.
    a->replaced = true;
    a->replacement = ra;
    c->replaced = true;
    c->replacement = rc;
    a->addRef();
    level.jobs.push_back(LevelJob{a, 1, 1});
    b->addRef();
    level.jobs.push_back(LevelJob{b, 1, 1});
    // Jobs that target a replaced object are dropped and a hover on one is cleared, so nothing
    // keeps pointing at the object that left.
    level.hoverObject = c;
    b->addRef();  // kept to look at afterwards
    level.stepObjects(0.1f);
    EXPECT_EQ(b->steps, 1);
    EXPECT_EQ(ra->steps, 1);
    EXPECT_EQ(rc->steps, 1);
    ASSERT_EQ(level.objects.size(), 3u);
    EXPECT_EQ(level.objects[0], ra);
    EXPECT_EQ(level.objects[1], b);
    EXPECT_EQ(level.objects[2], rc);
    ASSERT_EQ(level.jobs.size(), 1u);
    EXPECT_EQ(level.jobs[0].target, b);
    EXPECT_EQ(level.hoverObject, nullptr);
    b->release();
}

TEST_F(Frame, AReplacedObjectLeavesOnceItsLastStoredOutputHasDropped)
{
    Probe* a = addProbe(100);
    // The extra reference keeps the probe alive after the level removes it, so its step count can
    // still be read; release balances it.
    a->addRef();
    a->replaced = true;
    // A stored item is let out as a drop of its kind, and with nothing left to drop the replaced
    // object leaves without being stepped.
    a->specialItem = 6;
    level.stepObjects(0.1f);
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops[0]->content.kind, 6u);
    EXPECT_TRUE(level.objects.empty());
    EXPECT_EQ(a->steps, 0);
    a->release();
}

TEST_F(Frame, GhostsOverAreRemovedWithTheirCountsAndTheOthersStay)
{
    GhostSpawnPlace place;
    place.spawnedCount = 1;
    auto* statue = new LevelRuvo(300);
    level.addObject(statue);
    auto* killed = new LevelGhost(100);
    // In state 4 a ghost with opacity at or below zero is removed; lives of 0 count it as killed,
    // while one with lives left gives its spawn back to its place.
    killed->state = 4;
    killed->opacity = 0.0f;
    killed->lives = 0;
    auto* escaped = new LevelGhost(101);
    escaped->state = 4;
    escaped->opacity = -0.1f;
    escaped->lives = 2;
    escaped->spawnPlace = &place;
    auto* fading = new LevelGhost(102);
    fading->state = 4;
    fading->opacity = 0.2f;
    level.ghosts = {killed, escaped, fading};
    // A statue aiming at a removed ghost has its target cleared, so it holds no pointer to the
    // deleted ghost.
    statue->target = killed;
    level.stepGhosts(0.1f);
    ASSERT_EQ(level.ghosts.size(), 1u);
    EXPECT_EQ(level.ghosts[0], fading);
    EXPECT_EQ(level.ghostsKilled, 1u);
    EXPECT_EQ(place.spawnedCount, 0u);
    EXPECT_EQ(statue->target, nullptr);
    // Giving back a spawn at a count of zero leaves the count at zero.
    place.giveBackSpawn();
    EXPECT_EQ(place.spawnedCount, 0u);
}

TEST_F(Frame, OneLeavingSoldierGoesAFrameOnceItsTimeIsUp)
{
    auto* first = new LevelSoldier(100);
    auto* second = new LevelSoldier(101);
    auto* staying = new LevelSoldier(102);
    first->fading = second->fading = true;
    first->fade = second->fade = 0.5f;
    level.soldiers = {first, second, staying};
    // Fading at 0.5 and stepped 0.25 twice, both soldiers run out together, but only one is
    // removed per step, so the second goes on the next step even with no time passed.
    level.stepSoldiers(0.25f);
    EXPECT_EQ(level.soldiers.size(), 3u);
    level.stepSoldiers(0.25f);
    ASSERT_EQ(level.soldiers.size(), 2u);
    EXPECT_EQ(level.soldiers[0], second);
    level.stepSoldiers(0.0f);
    ASSERT_EQ(level.soldiers.size(), 1u);
    EXPECT_EQ(level.soldiers[0], staying);
}

TEST_F(Frame, TheWinGoesOnToTheStatisticsAndTheirCloseEndsTheLevelAndTheFireworks)
{
    FireworksShow show;
    show.setOn(true);
    g_fireworksShow = &show;
    LevelCompleteImage image;
    LevelStatisticsWindow window;
    window.fade(false, 0.0f);
    g_levelCompleteImage = &image;
    g_levelStatisticsWindow = &window;
    level.state = kLevelCompletionImage;
    image.timer = 0.0f;
    // A timer of exactly zero keeps the completion image up; only a negative timer moves on to the
    // statistics window, which then fades in at speed 4.
    level.simulate(0.0f);
    EXPECT_EQ(level.state, kLevelCompletionImage);
    image.timer = -0.01f;
    level.simulate(0.0f);
    EXPECT_EQ(level.state, kLevelStatisticsShown);
    EXPECT_FLOAT_EQ(window.fadeSpeed, 4.0f);
    const LevelPoint cursor{0, 0};
    // While the statistics window is still showing, update leaves the state alone and the
    // fireworks keep going; after fade(false, 0.0f) the next update closes the level and switches
    // the fireworks off.
    level.update(0.0f, &cursor);
    EXPECT_EQ(level.state, kLevelStatisticsShown);
    EXPECT_TRUE(show.on);
    window.fade(false, 0.0f);
    level.update(0.0f, &cursor);
    EXPECT_EQ(level.state, kLevelStatisticsClosed);
    EXPECT_FALSE(show.on);
    // The globals point at locals of this test, so they are cleared before those locals are
    // destroyed.
    g_fireworksShow = nullptr;
    g_levelCompleteImage = nullptr;
    g_levelStatisticsWindow = nullptr;
}

TEST_F(Frame, HelpCallsWaitForTheIdleHintTimerWhileTheLevelRuns)
{
    level.tasks[0].code = 257;  // a task not met keeps the level running
    level.tasks[0].count = 1;
    // The hint timer counts down through update and allows help calls only once it reaches zero,
    // 4.5 + 0.5 = 5, and only while the level is running.
    level.idleHintTimer = 5.0f;
    EXPECT_FALSE(level.allowsHelpCall());
    const LevelPoint cursor{0, 0};
    level.update(4.5f, &cursor);
    EXPECT_FALSE(level.allowsHelpCall());
    level.update(0.5f, &cursor);
    EXPECT_TRUE(level.allowsHelpCall());
    level.state = kLevelWaitingForOrder;
    EXPECT_FALSE(level.allowsHelpCall());
}

TEST_F(Frame, CloudsWrapWithinOneRepeatOfTheirTexture)
{
    level.windX = 0.3f;
    level.windY = -0.4f;
    // Offsets grow by wind times time and wrap within one repeat, keeping their sign: -0.4 * 3 =
    // -1.2 becomes -0.2, and 0.9 + 0.3 = 1.2 becomes 0.2.
    level.updateClouds(3.0f);
    EXPECT_NEAR(level.cloudOffsetX, 0.9f, 1e-5f);
    EXPECT_NEAR(level.cloudOffsetY, -0.2f, 1e-5f);
    level.updateClouds(1.0f);
    EXPECT_NEAR(level.cloudOffsetX, 0.2f, 1e-5f);
}

} // namespace
