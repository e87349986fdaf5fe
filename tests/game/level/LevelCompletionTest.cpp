// The task check and the end of a won level: the goals measured from the
// map, the coins and the score.
#include "game/app/Settings.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "game/ui/LevelCompleteImage.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

// Sets the gold and silver marks to a half and a quarter, with 100 seconds both played and left,
// so the share of time left is timeLeft / 100; TearDown restores the balance the tests change.
class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        saved = g_balance;
        g_balance.time.gold = 0.5f;
        g_balance.time.silver = 0.25f;
        level.playTime = 100.0f;
        level.timeLeft = 100.0f;
        level.state = kLevelRunning;
    }
    void TearDown() override { g_balance = saved; }

    void setTask(unsigned index, uint32_t code, uint32_t count)
    {
        level.tasks[index].code = code;
        level.tasks[index].count = count;
    }
    LevelHut* addHut(uint32_t cell, uint32_t grade, bool ruined)
    {
        auto* hut = new LevelHut(cell);
        hut->grade = grade;
        hut->ruined = ruined;
        level.addObject(hut);
        return hut;
    }
    // Workers go straight into the level's list with a pointer back to the level, not through
    // addObject.
    LevelWorker* addWorker(uint32_t state)
    {
        auto* worker = new LevelWorker(10);
        worker->level = &level;
        worker->state = state;
        level.workers.push_back(worker);
        return worker;
    }
    // Resets the state to running so complete works again, then returns the coins, held in
    // statistics[0].
    uint32_t coinsAt(float timeLeft)
    {
        level.state = kLevelRunning;
        level.timeLeft = timeLeft;
        level.complete();
        return level.statistics[0];
    }

    BalanceData saved;
    Level level;
    velmara::test::SoundRecorder sounds;
};

TEST_F(Completion, CoinsFollowTheShareOfTimeLeftWithTheMarksInclusive)
{
    // 50 of 100 left equals the gold mark 0.5 and earns 5; just under it earns 4, as does exactly
    // the silver mark 0.25; below that 3, and no time or negative time still earns 2.
    EXPECT_EQ(coinsAt(50.0f), 5u);
    EXPECT_EQ(level.statistics[1], 10000u);
    EXPECT_EQ(coinsAt(49.9f), 4u);
    EXPECT_EQ(coinsAt(25.0f), 4u);
    EXPECT_EQ(level.statistics[1], 5000u);
    EXPECT_EQ(coinsAt(24.9f), 3u);
    EXPECT_EQ(level.statistics[1], 2500u);
    EXPECT_EQ(coinsAt(0.0f), 2u);
    EXPECT_EQ(level.statistics[1], 0u);
    EXPECT_EQ(coinsAt(-30.0f), 2u);
}

TEST_F(Completion, AWinStartsTheFireworks)
{
    FireworksShow show;
    g_fireworksShow = &show;
    level.complete();
    EXPECT_TRUE(show.on);
    g_fireworksShow = nullptr;
}

TEST_F(Completion, TheGoldMarkIsTestedFirstWhateverTheTwoMarks)
{
    // With gold 0.3 under silver 0.6, a share of 0.4 passes the gold test first and earns 5 though
    // it is under silver; 0.2 passes neither and earns 3.
    g_balance.time.gold = 0.3f;
    g_balance.time.silver = 0.6f;
    EXPECT_EQ(coinsAt(40.0f), 5u);
    EXPECT_EQ(coinsAt(20.0f), 3u);
}

TEST_F(Completion, TheScoreAddsTheStockByItsWeights)
{
    // 30 of 100 left lies between silver 0.25 and gold 0.5, so 4 coins; the stock weighted by
    // resource gives the 5425 score.
    const uint32_t stock[] = {100, 50, 20, 10, 5};
    std::copy(std::begin(stock), std::end(stock), level.stock);
    addWorker(kWorkerIdle);
    addWorker(kWorkerNew);
    level.timeLeft = 30.0f;
    level.complete();
    EXPECT_EQ(level.statistics[0], 4u);
    EXPECT_EQ(level.statistics[1], 5425u);
    EXPECT_EQ(level.statistics[7], 2u);
    EXPECT_EQ(level.state, kLevelCompletionImage);
    EXPECT_EQ(sounds.count("sound/level_final.ogg"), 1);
}

TEST_F(Completion, TheCompletePictureStarts)
{
    LevelCompleteImage image;
    image.timer = -1.0f;
    g_levelCompleteImage = &image;
    level.complete();
    // complete sets the picture's timer to 1, starting it.
    EXPECT_EQ(image.timer, 1.0f);
    g_levelCompleteImage = nullptr;
}

// A won level takes no more orders: what the pointer rested on loses its
// highlight, and the frames after the win, whose input reads nothing, give
// it none again.
TEST_F(Completion, AWinLeavesNothingHighlighted)
{
    LevelHut* hut = addHut(200, 1, false);
    level.setHoverObject(hut);
    ASSERT_NE(level.hoverColor, 0u);
    level.complete();
    EXPECT_EQ(level.hoverObject, nullptr);
    EXPECT_EQ(level.hoverColor, 0u);
    level.handleInput(0.1f, LevelPoint{0, 0}, 3);
    EXPECT_EQ(level.hoverColor, 0u);
}

TEST_F(Completion, TasksMetBeforeTheFirstOrderWaitForIt)
{
    // While the level waits for the first order, update measures the tasks, reaching 10, but does
    // not end the level.
    level.state = kLevelWaitingForOrder;
    setTask(0, 257, 10);
    level.stock[0] = 10;
    const LevelPoint cursor{0, 0};
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.tasks[0].progress, 10u);
    EXPECT_EQ(level.state, kLevelWaitingForOrder);
    LevelHut* hut = addHut(200, 1, false);
    hut->addRef();
    // A queued job ends the waiting on the next update, and the update after that finds the task
    // met and wins.
    level.jobs.push_back(LevelJob{hut, 1, 1});
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.state, kLevelRunning);
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.state, kLevelCompletionImage);
    // Once won, the tasks are no longer measured.
    level.stock[0] = 0;
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.tasks[0].progress, 10u);
}

TEST_F(Completion, OneUnmetTaskKeepsTheLevelRunning)
{
    setTask(0, 257, 10);
    setTask(1, 258, 5);
    level.stock[0] = 10;
    level.stock[1] = 4;
    // One of the two tasks is met, so the level keeps running.
    level.checkTasks();
    EXPECT_EQ(level.state, kLevelRunning);
    level.stock[1] = 5;
    level.checkTasks();
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

TEST_F(Completion, BuildingGoalsCountIntactReachableIdleBuildingsAtTheGradeOrAbove)
{
    // Ruined, the hut is not counted; intact, codes 545 and 561 count it and 577 does not.
    LevelHut* ruined = addHut(100, 3, true);
    EXPECT_EQ(level.countBuildingsForGoal(545), 0u);
    ruined->ruined = false;
    EXPECT_EQ(level.countBuildingsForGoal(545), 1u);
    EXPECT_EQ(level.countBuildingsForGoal(561), 1u);
    EXPECT_EQ(level.countBuildingsForGoal(577), 0u);
    // A running action, a hidden context button or the decoration flag each keep the hut out of
    // the count again.
    ruined->actionRunning = true;
    EXPECT_EQ(level.countBuildingsForGoal(545), 0u);
    ruined->actionRunning = false;
    ruined->hideContextButton = true;
    EXPECT_EQ(level.countBuildingsForGoal(545), 0u);
    ruined->hideContextButton = false;
    ruined->decoration = true;
    EXPECT_EQ(level.countBuildingsForGoal(545), 0u);
    // A temple counts only for its first grade.
    auto* temple = new LevelTemple(200);
    temple->grade = 2;
    temple->ruined = false;
    level.addObject(temple);
    EXPECT_EQ(level.countBuildingsForGoal(530), 1u);
    EXPECT_EQ(level.countBuildingsForGoal(546), 0u);
    EXPECT_EQ(level.countBuildingsForGoal(0x200 + 16 + 9), 0u);
    EXPECT_EQ(level.countBuildingsForGoal(600), 0u);
}

TEST_F(Completion, MoreLeftToRescueThanTheTaskNamedIsNotAWin)
{
    // Progress is the task count less the workers still new, never below 0: 1 - 3 and 1 - 1 give
    // 0, and only 1 - 0 gives 1.
    setTask(0, 773, 1);
    addWorker(kWorkerNew);
    addWorker(kWorkerNew);
    addWorker(kWorkerNew);
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 0u);
    EXPECT_EQ(level.state, kLevelRunning);
    level.workers[0]->state = kWorkerIdle;
    level.workers[1]->state = kWorkerIdle;
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 0u);
    level.workers[2]->state = kWorkerIdle;
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 1u);
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

TEST_F(Completion, MoreStandingPalmsThanTheChopTaskNamedIsNotAWin)
{
    // Progress is the task count less the palms still standing, never below 0: 2 - 3 and 2 - 2
    // give 0, 2 - 1 gives 1, 2 - 0 gives 2.
    setTask(0, 775, 2);
    Tree* palms[3];
    for (uint32_t i = 0; i < 3; ++i) {
        palms[i] = new Palm01();
        palms[i]->moveToCell(100 + i);
        level.addObject(palms[i]);
    }
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 0u);
    palms[0]->setChopped();
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 0u);
    palms[1]->setChopped();
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 1u);
    EXPECT_EQ(level.state, kLevelRunning);
    palms[2]->setChopped();
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 2u);
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

TEST_F(Completion, QuestGoalsReadTheMapAndTheCounters)
{
    setTask(0, 777, 2);
    setTask(1, 780, 2);
    setTask(2, 769, 1);
    addWorker(kWorkerIdle);
    addWorker(kWorkerNew);
    LevelWorker* sick = addWorker(kWorkerIdle);
    sick->sick = true;
    level.statistics[9] = 1;
    level.ghostsKilled = 1;
    level.checkTasks();
    // All three read 1, so only the third, asking for 1, is met; curing the sick worker and
    // raising statistics[9] to 2 meets the other two.
    EXPECT_EQ(level.tasks[0].progress, 1u);
    EXPECT_EQ(level.tasks[1].progress, 1u);
    EXPECT_EQ(level.tasks[2].progress, 1u);
    EXPECT_EQ(level.state, kLevelRunning);
    sick->sick = false;
    level.statistics[9] = 2;
    level.checkTasks();
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

TEST_F(Completion, ObstructionAndRepairGoals)
{
    setTask(0, 774, 1);
    setTask(1, 782, 1);
    setTask(2, 1025, 1);
    level.tasks[2].progress = 1;  // counted by the drops, kept as it is
    LevelHut* hut = addHut(100, 1, true);
    // The ruined hut meets the first task at once; the second waits until the hut is intact again.
    level.checkTasks();
    EXPECT_EQ(level.tasks[0].progress, 1u);
    EXPECT_EQ(level.tasks[1].progress, 0u);
    EXPECT_EQ(level.tasks[2].progress, 1u);
    hut->ruined = false;
    level.checkTasks();
    EXPECT_EQ(level.tasks[1].progress, 1u);
    EXPECT_EQ(level.state, kLevelCompletionImage);
}

} // namespace
