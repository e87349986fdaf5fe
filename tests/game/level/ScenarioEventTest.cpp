/*
 * These tests check the scenario event queue, a global vector of records that the fixture creates
 * and frees around each test. Level, LevelObject and worker code post records to it on level
 * start, resource gains, drops, finished work and the removal of the last construction site, and
 * Scenario::step matches each record against the level's triggers, runs the actions of the
 * triggers that match, and marks each of them fired once. The order of calls matters: an update
 * runs the step over whatever is queued, and the queue is emptied only after that update, so an
 * event posted during the simulation reaches the triggers one frame later. A record keeps a kind
 * and a text parameter of at most 31 characters.
 */
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/Scenario.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelWorker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ruvo;

namespace {

// Every test starts with an empty queue of its own and frees it.
class EventQueue : public ::testing::Test {
protected:
    // The queue is the global g_scenarioEvents, so tests that do not use this fixture see no queue
    // at all, and PostingWithoutAQueueIsHarmless relies on that.
    void SetUp() override { createScenarioEvents(); }
    void TearDown() override { deleteScenarioEvents(); }

    // Writes "kind:parameter " for each queued record in order, so a whole queue can be compared
    // as a single string.
    static std::string kinds()
    {
        std::string text;
        for (const ScenarioEvent& event : *g_scenarioEvents)
            text += std::to_string(event.kind) + ":" + event.parameter.c_str() + " ";
        return text;
    }
};

// A one-cell object that offers nothing.
class Plain : public LevelObject {
public:
    explicit Plain(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
};

// The kind comes from parseEvent, so a misspelt event name gives kind 0 and the trigger never
// matches.
ScenarioTrigger trigger(const char* event, const char* params)
{
    ScenarioTrigger t;
    t.kind = Scenario::parseEvent(event);
    t.params.assign(params);
    return t;
}

TEST(ScenarioEvent, NumberConstructorWritesUnsignedDecimal)
{
    // 4294967295 is the largest uint32_t value and, at 10 digits, its longest decimal form;
    // kEventWorkerFinishWork has kind 4.
    ScenarioEvent highest(kEventWorkerFinishWork, 4294967295u);
    EXPECT_EQ(highest.kind, 4u);
    EXPECT_EQ(highest.parameter.length(), 10u);
    EXPECT_STREQ(highest.parameter.c_str(), "4294967295");
    ScenarioEvent zero(kEventDropSpawn, 0u);
    EXPECT_STREQ(zero.parameter.c_str(), "0");
    EXPECT_EQ(zero.parameter.length(), 1u);
}

TEST(ScenarioEvent, TextConstructorTakesNullAsEmptyAndRefusesWhatDoesNotFit)
{
    ScenarioEvent none(kEventLevelStart, static_cast<const char*>(nullptr));
    EXPECT_EQ(none.parameter.length(), 0u);
    EXPECT_EQ(none.parameter.c_str()[0], 0);

    // 31 characters plus the terminating zero is as much as the parameter holds, and a text one
    // character longer is dropped whole rather than cut short.
    std::string longest(31, 'k');
    ScenarioEvent fits(kEventDialogClose, longest.c_str());
    EXPECT_EQ(fits.parameter.length(), 31u);
    EXPECT_EQ(longest, fits.parameter.c_str());

    // A dialog key of 32 characters would overrun the record: it is left empty.
    std::string tooLong(32, 'k');
    ScenarioEvent refused(kEventDialogClose, tooLong.c_str());
    EXPECT_EQ(refused.kind, 2u);
    EXPECT_EQ(refused.parameter.length(), 0u);
    EXPECT_STREQ(refused.parameter.c_str(), "");
}

TEST(ScenarioEvent, CopyKeepsKindAndTextWhole)
{
    ScenarioEvent original(kEventDialogClose, "dolina01_dlg01");
    ScenarioEvent copy(original);
    EXPECT_EQ(copy.kind, 2u);
    EXPECT_EQ(copy.parameter.length(), 14u);
    EXPECT_STREQ(copy.parameter.c_str(), "dolina01_dlg01");
    // Assigning over a record that has an empty parameter replaces the text completely.
    ScenarioEvent assigned(kEventLevelStart, "");
    assigned = original;
    EXPECT_STREQ(assigned.parameter.c_str(), "dolina01_dlg01");
}

TEST_F(EventQueue, EmptyingKeepsTheStorage)
{
    clearScenarioEvents();
    EXPECT_TRUE(g_scenarioEvents->empty());
    for (uint32_t i = 0; i < 20; ++i)
        postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, i));
    // The capacity is taken after the first fill, so posting exactly that many records again needs
    // no growth, and an unchanged data() pointer shows the buffer was reused.
    size_t capacity = g_scenarioEvents->capacity();
    const ScenarioEvent* storage = g_scenarioEvents->data();
    clearScenarioEvents();
    EXPECT_TRUE(g_scenarioEvents->empty());
    EXPECT_EQ(g_scenarioEvents->capacity(), capacity);
    for (uint32_t i = 0; i < capacity; ++i)
        postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, i));
    EXPECT_EQ(g_scenarioEvents->data(), storage);
    EXPECT_EQ(scenarioEvents(), g_scenarioEvents);
}

TEST(ScenarioEventQueue, PostingWithoutAQueueIsHarmless)
{
    ASSERT_EQ(g_scenarioEvents, nullptr);
    // With no queue, posting and clearing do nothing and do not create one.
    postScenarioEvent(ScenarioEvent(kEventLevelStart, ""));
    clearScenarioEvents();
    EXPECT_EQ(g_scenarioEvents, nullptr);
}

TEST_F(EventQueue, LevelPostsItsEvents)
{
    Level level;
    level.start();
    uint32_t amounts[5] = {1, 2, 3, 4, 5};
    level.addResources(amounts);
    // Start loads stock from startingStock, which is zero here, so stock index 4 holds only the 5
    // that was added.
    EXPECT_EQ(level.stock[4], 5u);
    LevelObject* source = new Plain(77);
    source->cellShift = 3;  // the event names the object's own cell, not its entrance
    level.spawnDrop(new LevelDrop(0, source, DropContent{}));
    level.spawnDrop(new LevelDrop(0, nullptr, DropContent{}));
    uint32_t content[6] = {0, 10, 0, 4294967295u, 3, 0};
    level.onDropTaken(content);
    source->release();
    // Trace: start posts kind 1, and addResources posts kind 8 with an empty parameter. Each drop
    // posts kind 5 with its source's own cell, or 0 when there is no source. The taken drop posts
    // kind 6 with its first amount, then " : ", then the other five amounts.
    EXPECT_EQ(kinds(), "1: 8: 5:77 5:0 6:0 : 10 0 4294967295 3 0 ");
}

TEST_F(EventQueue, DropTextLeavesAMarkerThatWouldNotFitUnfilled)
{
    Level level;
    // Three ten-digit amounts cannot all fit in 31 characters once their separators are added.
    uint32_t content[6] = {4294967295u, 4294967295u, 4294967295u, 1, 2, 3};
    level.onDropTaken(content);
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    const ScenarioEvent& event = (*g_scenarioEvents)[0];
    // This is the same 31-character limit that the text constructor enforces.
    EXPECT_LE(event.parameter.length(), 31u);
    // The second and third amounts do not fit; the later ones fill the
    // lowest markers still present.
    EXPECT_STREQ(event.parameter.c_str(), "4294967295 : 1 2 3 %5 %6");
}

TEST_F(EventQueue, CompletedActionPaysNothingWithoutARecordAndPostsFinishWork)
{
    LevelObject* object = new Plain(123);
    object->startAction(2);
    // Bit 4 is not the running action's bit 2, so the call returns false and leaves the progress
    // untouched.
    EXPECT_FALSE(object->progressAction(4, 0.5f));
    EXPECT_FLOAT_EQ(object->actionProgress, 0.0f);
    EXPECT_FALSE(object->progressAction(2, 0.5f));
    // The two half steps reach 1.0 on this call, and only this call returns true.
    EXPECT_TRUE(object->progressAction(2, 0.5f));
    object->completeAction();
    EXPECT_FALSE(object->actionRunning);
    EXPECT_EQ(object->actionBit, 0u);
    EXPECT_EQ(kinds(), "4:123 ");
    object->release();
}

// stepObjects removes any object that is marked replaced and holds no output or special item, and
// it posts all_places_builded (kind 9) only when the object removed is the last construction site.
TEST_F(EventQueue, RemovalOfTheLastSiteSwapsInItsReplacementAndPostsAllBuilded)
{
    Level level;
    auto* first = new LevelPlaceUnderConstruction(5);
    auto* second = new LevelPlaceUnderConstruction(9);
    LevelObject* other = new Plain(11);
    level.addObject(first);
    level.addObject(second);
    level.addObject(other);
    other->replaced = true;  // not a site: leaves, but one site stays
    // Pointing the hover at the leaving object checks that stepObjects clears the pointer rather
    // than leaving it on a released object.
    level.hoverObject = other;
    level.stepObjects(0.0f);
    EXPECT_EQ(level.objects.size(), 2u);
    EXPECT_EQ(level.hoverObject, nullptr);
    EXPECT_EQ(kinds(), "");

    // Output still to release stays on the map while its drop waits.
    first->replaced = true;
    first->output[kResourceSandal] = 1;
    first->dropTimer = 1.0f;
    level.stepObjects(0.0f);
    EXPECT_EQ(level.objects.size(), 2u);
    first->output[kResourceSandal] = 0;
    first->specialItem = 4;  // so does a drop item
    level.stepObjects(0.0f);
    EXPECT_EQ(level.objects.size(), 2u);

    first->specialItem = 0;
    LevelObject* building = new Plain(5);
    // The replacement takes the site's place in the list, which is why it is found at index 0 and
    // not appended at the end.
    first->replacement = building;
    level.stepObjects(0.0f);
    EXPECT_EQ(kinds(), "");
    ASSERT_EQ(level.objects.size(), 2u);
    EXPECT_EQ(level.objects[0], building);
    EXPECT_EQ(building->level, &level);

    second->replaced = true;
    level.stepObjects(0.0f);
    // Only the removal of the last site posts kind 9.
    EXPECT_EQ(kinds(), "9: ");
    EXPECT_EQ(level.objects.size(), 1u);
}

TEST_F(EventQueue, StepMatchesParametersByteForByteAndFiresOnce)
{
    Level level;
    level.scenario.triggers.push_back(trigger("worker_finish_work", "12"));
    // The number 120 is formatted as "120", which matches only this trigger; the first trigger's
    // "12" is just a prefix of it.
    level.scenario.triggers.push_back(trigger("worker_finish_work", "120"));
    level.scenario.triggers.push_back(trigger("dialog_close", "intro"));
    postScenarioEvent(ScenarioEvent(kEventWorkerFinishWork, 120u));
    // The trailing space keeps the text from matching "intro", because the comparison is exact.
    postScenarioEvent(ScenarioEvent(kEventDialogClose, "intro "));
    level.scenario.step(g_scenarioEvents);
    EXPECT_FALSE(level.scenario.triggers[0].fired);
    EXPECT_TRUE(level.scenario.triggers[1].fired);
    EXPECT_FALSE(level.scenario.triggers[2].fired);
    // The step reads the queue and leaves it to the game step to empty.
    EXPECT_EQ(g_scenarioEvents->size(), 2u);
}

TEST_F(EventQueue, UnknownEventNamesNeverFire)
{
    Level level;
    level.scenario.triggers.push_back(trigger("level_begins", ""));
    // A kind-0 event is posted next to a kind-0 trigger to check that the two do not match each
    // other.
    postScenarioEvent(ScenarioEvent(kEventNone, ""));
    postScenarioEvent(ScenarioEvent(kEventLevelStart, ""));
    level.scenario.step(g_scenarioEvents);
    EXPECT_EQ(level.scenario.triggers[0].kind, 0u);
    EXPECT_FALSE(level.scenario.triggers[0].fired);
}

TEST_F(EventQueue, ResourceTriggerComparesTheStockNotTheParameter)
{
    Level level;
    // The parameter holds five thresholds that are compared with level.stock; the resource event
    // itself carries an empty parameter.
    level.scenario.triggers.push_back(trigger("resources_increase", "10 0 5 0 1"));
    uint32_t some[5] = {10, 0, 4, 0, 1};
    level.addResources(some);
    level.scenario.step(g_scenarioEvents);
    // Stock index 2 is 4, below its threshold of 5, so the trigger waits.
    EXPECT_FALSE(level.scenario.triggers[0].fired);
    // The second addResources posts a record of its own, so the next step still has a resource
    // event to match.
    clearScenarioEvents();
    uint32_t more[5] = {0, 0, 1, 0, 0};
    level.addResources(more);
    level.scenario.step(g_scenarioEvents);
    EXPECT_TRUE(level.scenario.triggers[0].fired);
}

TEST_F(EventQueue, QuarryTriggerLooksAtTheObjectCoveringTheEventCell)
{
    Level level;
    level.addObject(new Plain(40));
    // A quarry whose 2 x 2 footprint reaches up and left from cell 151
    // (column 23, row 9): cells 150, 151 and, a row up, 126, 127.
    auto* quarry = new LevelQuarry(151);
    quarry->footprint = Footprint{2, 2};
    level.addObject(quarry);
    level.scenario.triggers.push_back(trigger("worker_start_work", "quarry"));
    // None of these match: cell 40 holds a Plain, "151x" is not a whole number, 99999999999 does
    // not fit in 32 bits, and 152 lies to the right of the footprint.
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, 40u));
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, "151x"));
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, "99999999999"));
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, 152u));
    level.scenario.step(g_scenarioEvents);
    EXPECT_FALSE(level.scenario.triggers[0].fired);
    // The earlier records are still queued, so only 126, a row above 150, can make the trigger
    // fire.
    postScenarioEvent(ScenarioEvent(kEventWorkerStartWork, 126u));
    level.scenario.step(g_scenarioEvents);
    EXPECT_TRUE(level.scenario.triggers[0].fired);
}

TEST_F(EventQueue, QuarryTriggerFiresForTheCellItsWorkerPosts)
{
    Level level;
    auto* quarry = new LevelQuarry(151);
    quarry->footprint = Footprint{2, 2};
    // With the entrance shifted to 152, the worker still posts 151, the quarry's own cell, which
    // its footprint covers.
    quarry->cellShift = 1;
    level.addObject(quarry);
    level.scenario.triggers.push_back(trigger("worker_start_work", "quarry"));
    LevelWorker worker(3);
    worker.job.assign(LevelJob{quarry, 4, 1});
    worker.startWork();
    EXPECT_EQ(kinds(), "3:151 ");
    level.scenario.step(g_scenarioEvents);
    EXPECT_TRUE(level.scenario.triggers[0].fired);
    worker.job.clear();
}

// Counts the calls to the handler; the handler returns false only for "stop", which ends the
// trigger's remaining actions.
int g_dialogs = 0;
bool failingDialog(Scenario&, const char* params)
{
    ++g_dialogs;
    return std::strcmp(params, "stop") != 0;
}

TEST_F(EventQueue, ActionsRunInOrderAndStopAtTheFirstFailure)
{
    Level level;
    // Registration succeeds only for an action name the scenario knows, so "start_dialogue" is
    // refused.
    ASSERT_TRUE(Scenario::setActionHandler("start_dialog", &failingDialog));
    EXPECT_FALSE(Scenario::setActionHandler("start_dialogue", &failingDialog));
    ScenarioTrigger first = trigger("level_start", "");
    // The empty and unknown types do not stop the trigger, because both start_dialog actions still
    // run, which gives a count of 2; "stop" then fails, so this trigger's lock_input is skipped.
    const char* types[] = {"", "no_such_action", "start_dialog", "start_dialog", "lock_input"};
    const char* params[] = {"", "", "go", "stop", "true"};
    for (unsigned i = 0; i < 5; ++i) {
        first.actionTypes.emplace_back(types[i]);
        first.actionParams.emplace_back(params[i]);
    }
    ScenarioTrigger second = trigger("level_start", "");
    second.actionTypes.emplace_back("lock_input");
    second.actionParams.emplace_back("true");
    level.scenario.triggers.push_back(first);
    level.scenario.triggers.push_back(second);
    g_dialogs = 0;
    level.start();
    level.update(0.0f, nullptr);
    // The handler table is static, so the handler is removed again here, before it can reach any
    // later test.
    Scenario::setActionHandler("start_dialog", nullptr);
    EXPECT_EQ(g_dialogs, 2);
    // The first trigger stopped before its lock_input; the second ran it.
    EXPECT_TRUE(level.scenario.triggers[0].fired);
    EXPECT_TRUE(level.scenario.triggers[1].fired);
    EXPECT_TRUE(level.hintRestriction);
}

TEST_F(EventQueue, DialogClosedBetweenLevelsIsSeenBeforeLevelStart)
{
    // A line closed on the world map waits in the queue for the next level.
    postScenarioEvent(ScenarioEvent(kEventDialogClose, "map_dlg"));
    Level level;
    ScenarioTrigger dialog = trigger("dialog_close", "map_dlg");
    dialog.actionTypes.emplace_back("lock_input");
    dialog.actionParams.emplace_back("true");
    ScenarioTrigger start = trigger("level_start", "");
    start.actionTypes.emplace_back("lock_input");
    start.actionParams.emplace_back("false");
    // The start trigger is listed before the dialog trigger, yet the result follows the order of
    // the queue, which shows that events are taken in queue order rather than in trigger order.
    level.scenario.triggers.push_back(start);
    level.scenario.triggers.push_back(dialog);
    level.start();
    EXPECT_EQ(kinds(), "2:map_dlg 1: ");
    level.update(0.0f, nullptr);
    // The dialog event came first, so level_start's "false" is the last word.
    EXPECT_FALSE(level.hintRestriction);
    EXPECT_TRUE(level.scenario.triggers[1].fired);
}

TEST_F(EventQueue, StartSetsUpTheLevelThenPostsLevelStartLast)
{
    Level level;
    level.playTime = 600.0f;
    const uint32_t starting[5] = {50, 40, 30, 20, 10};
    for (unsigned i = 0; i < 5; ++i)
        level.startingStock[i] = starting[i];
    level.stock[0] = 999;
    level.state = kLevelRunning;
    level.hintRestriction = true;
    postScenarioEvent(ScenarioEvent(kEventDialogClose, "map_dlg"));
    ScenarioTrigger dialog = trigger("dialog_close", "map_dlg");
    level.scenario.triggers.push_back(dialog);
    level.scenario.triggers.push_back(trigger("level_start", ""));
    // Start resets the state, sets timeLeft from playTime and stock from startingStock,
    // overwriting the 999, and clears hintRestriction. It then runs an update and posts
    // level_start afterwards.
    level.start();
    EXPECT_EQ(level.state, kLevelWaitingForOrder);
    EXPECT_FLOAT_EQ(level.timeLeft, 600.0f);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(level.stock[i], starting[i]);
    EXPECT_FALSE(level.hintRestriction);
    // start's own update read what was queued; level_start waits.
    EXPECT_TRUE(level.scenario.triggers[0].fired);
    EXPECT_FALSE(level.scenario.triggers[1].fired);
    EXPECT_EQ(kinds(), "2:map_dlg 1: ");
    level.update(0.04f, nullptr);
    EXPECT_TRUE(level.scenario.triggers[1].fired);
}

TEST_F(EventQueue, EventOfTheSimulationWaitsForTheNextFrame)
{
    Level level;
    level.scenario.triggers.push_back(trigger("worker_finish_work", "3"));
    // Frame 1: update (the step sees an empty queue), then the simulation
    // finishes an action, then the game step empties... after the update.
    level.update(0.04f, nullptr);
    clearScenarioEvents();
    LevelObject* object = new Plain(3);
    level.addObject(object);
    // Completing the action posts worker_finish_work with the object's cell, 3, which matches the
    // trigger's parameter.
    object->completeAction();
    EXPECT_FALSE(level.scenario.triggers[0].fired);
    // Frame 2: the update's step reads it, then the queue is emptied.
    level.update(0.04f, nullptr);
    EXPECT_TRUE(level.scenario.triggers[0].fired);
    clearScenarioEvents();
    EXPECT_TRUE(g_scenarioEvents->empty());
}

} // namespace
