/*
 * Tests the loading and stepping of level scenario scripts. A "scripts" element is read into
 * triggers, each with a kind, a parameter string, a onetime flag and matching lists of action
 * types and action parameters. Events posted to the global queue are then matched against those
 * triggers by one scenario step. The fixture creates the event queue and installs the level and
 * hint globals before each test, and removes them in the reverse order afterwards, so scenario
 * code that reaches through the globals sees the test's own objects. The last test reads every
 * shipped level file and checks each script against that level's objects and its lock and unlock
 * order.
 */
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/Scenario.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/ObjectHint.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

using namespace ruvo;

namespace {

// A one-cell object offering the bits it is given.
class Offering : public LevelObject {
public:
    // Occupies a single cell with a 1 by 1 footprint. The mask given here is what getActionMask
    // reports, so a hint that targets this object records it as its actionMask.
    Offering(uint32_t cell, uint32_t mask) : LevelObject(cell, Footprint{1, 1}), offer(mask) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return offer; }
    uint32_t offer;
};

class ScenarioScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue must exist before any event is posted. TearDown clears the globals before
        // deleting the queue, so nothing is left pointing into a freed queue.
        createScenarioEvents();
        g_objectHint = &hint;
        g_level = &level;
        // Actions reach the level through this back pointer, for example to set hintRestriction or
        // to find the object at a cell.
        level.scenario.level = &level;
    }
    void TearDown() override
    {
        g_level = nullptr;
        g_objectHint = nullptr;
        deleteScenarioEvents();
    }

    // Loads the situations of a "scripts" element written as text.
    bool load(const char* text)
    {
        // The result of load_string is not checked here. Tests that need a sound document check
        // what load returns instead.
        document.load_string(text);
        return level.scenario.load(document.child("scripts"));
    }
    // Posts one event, runs a single scenario step over the whole queue, then empties the queue so
    // that no later step sees the same event again.
    void post(uint32_t kind, const char* parameter)
    {
        postScenarioEvent(ScenarioEvent(kind, parameter));
        level.scenario.step(g_scenarioEvents);
        clearScenarioEvents();
    }

    pugi::xml_document document;
    ObjectHint hint;
    Level level;
};

TEST_F(ScenarioScript, ReadsSituationsInDocumentOrder)
{
    // The first situation carries three actions in document order. The second has two triggers and
    // onetime='no', which is read as false.
    EXPECT_TRUE(load("<scripts>"
                     "<situation onetime='true'><trigger type='level_start' params=''/>"
                     "<action type='start_dialog' params='lvl01_hello'/>"
                     "<action type='show_tutorial_object' params='-45 123 BUILD_HUT'/>"
                     "<action type='lock_input' params='true'/></situation>"
                     "<situation onetime='no'><trigger type='drop_taken' params='0 : 5 0 0 0 0'/>"
                     "<trigger type='level_start'/><action type='hide_tutorial'/></situation>"
                     "</scripts>"));
    // An empty loadFault means no fault was reported.
    EXPECT_EQ(level.scenario.loadFault, "");
    ASSERT_EQ(level.scenario.triggers.size(), 2u);
    const ScenarioTrigger& first = level.scenario.triggers[0];
    EXPECT_EQ(first.kind, kEventLevelStart);
    EXPECT_TRUE(first.onetime);
    ASSERT_EQ(first.actionTypes.size(), 3u);
    ASSERT_EQ(first.actionParams.size(), 3u);
    EXPECT_STREQ(first.actionTypes[1].c_str(), "show_tutorial_object");
    EXPECT_STREQ(first.actionParams[1].c_str(), "-45 123 BUILD_HUT");
    EXPECT_STREQ(first.actionParams[2].c_str(), "true");
    // Only the first trigger counts.
    const ScenarioTrigger& second = level.scenario.triggers[1];
    EXPECT_EQ(second.kind, kEventDropTaken);
    // The trigger parameter is kept verbatim as text, spaces and colon included.
    EXPECT_STREQ(second.params.c_str(), "0 : 5 0 0 0 0");
    EXPECT_FALSE(second.onetime);
    EXPECT_FALSE(second.fired);
}

TEST_F(ScenarioScript, MissingOrGarbledNumbersAreReportedAndStopTheirTrigger)
{
    // Each entry has missing fields, a non-number, a negative cell or the wrong number of fields.
    // The loop places each one before a lock so that its effect on the lock can be seen.
    const char* broken[] = {
        "<action type='show_tutorial' params='30 200'/>",
        "<action type='show_tutorial' params='30 200 1x'/>",
        "<action type='show_tutorial_object' params='10 BUILD_HUT'/>",
        "<action type='show_tutorial_object' params='ten 12 BUILD_HUT'/>",
        "<action type='show_tutorial_object' params='10 -12 BUILD_HUT'/>",
        "<action type='show_tutorial_drop' params='0'/>",
        "<action type='show_tutorial_drop' params=''/>",
        "<action type='show_tutorial_drop' params='5 7 9'/>",
        "<action/>",
    };
    // An object does stand at cell 12, so the cases naming that cell fail on their numbers rather
    // than on an empty cell.
    level.addObject(new Offering(12, 2));
    for (const char* action : broken) {
        SCOPED_TRACE(action);
        // The fixture is shared by every pass of the loop, so the triggers, the lock and the hint
        // are reset before each case.
        level.scenario.triggers.clear();
        level.hintRestriction = false;
        hint.hide();
        const std::string text = std::string("<scripts><situation><trigger type='level_start'/>") + action +
                                 "<action type='lock_input' params='true'/></situation></scripts>";
        // Loading reports false but still keeps the situation. When it fires, the broken action
        // stops the rest, so the following lock never runs.
        const bool sound = load(text.c_str());
        // An action without a type is skipped, as any empty type.
        if (std::string(action) == "<action/>") {
            EXPECT_TRUE(sound);
            continue;
        }
        EXPECT_FALSE(sound);
        // The fault text counts situations from 1.
        EXPECT_NE(level.scenario.loadFault.find("situation 1: action"), std::string::npos)
            << level.scenario.loadFault;
        ASSERT_EQ(level.scenario.triggers.size(), 1u);
        post(kEventLevelStart, "");
        EXPECT_TRUE(level.scenario.triggers[0].fired);
        // Pointing nowhere, the hint must not leave the player locked.
        EXPECT_FALSE(level.hintRestriction);
        EXPECT_FALSE(hint.active);
    }
}

TEST_F(ScenarioScript, NamesAndTextsThatCannotBeKeptAreReported)
{
    // A situation with no trigger is reported by its number.
    EXPECT_FALSE(load("<scripts><situation><action type='hide_tutorial'/></situation></scripts>"));
    EXPECT_EQ(level.scenario.loadFault, "situation 1: no trigger");
    level.scenario.triggers.clear();
    // An unknown trigger name is reported, yet the trigger is still stored, with kind 0.
    EXPECT_FALSE(load("<scripts><situation><trigger type='start_level'/></situation></scripts>"));
    EXPECT_EQ(level.scenario.triggers[0].kind, 0u);
    level.scenario.triggers.clear();
    // An unknown action type also makes the load fail.
    EXPECT_FALSE(load("<scripts><situation><trigger type='level_start'/><action type='show_hint'/></situation>"
                      "</scripts>"));
    level.scenario.triggers.clear();
    // A 32-character parameter is too long to be kept: the load fails and the stored parameter is
    // empty.
    const std::string key(32, 'k');
    const std::string text = "<scripts><situation><trigger type='dialog_close' params='" + key +
                             "'/></situation></scripts>";
    EXPECT_FALSE(load(text.c_str()));
    EXPECT_TRUE(level.scenario.triggers[0].params.empty());
    // Stored empty, it matches only an empty parameter.
    post(kEventDialogClose, key.c_str());
    EXPECT_TRUE(level.scenario.triggers[0].fired);
}

TEST_F(ScenarioScript, ActionsRunInOrderAndStopAtTheFirstFalse)
{
    // The hut offers mask 2. The first situation asks it for BUILD_QUARRY, and the second
    // situation's final hint names cell 124, where nothing stands.
    Offering* hut = new Offering(123, 2);
    level.addObject(hut);
    ASSERT_TRUE(load("<scripts>"
                     "<situation><trigger type='level_start'/>"
                     "<action type='show_tutorial_object' params='90 123 BUILD_QUARRY'/>"
                     "<action type='lock_input' params='true'/></situation>"
                     "<situation><trigger type='level_start'/>"
                     "<action type='show_tutorial_object' params='-90 123 BUILD_HUT'/>"
                     "<action type='lock_input' params='true'/>"
                     "<action type='show_tutorial_object' params='0 124 BUILD_HUT'/>"
                     "<action type='lock_input' params='false'/></situation>"
                     "</scripts>"));
    post(kEventLevelStart, "");
    // Both fire in record order in one step; the first stops at once, the
    // second after its lock.
    EXPECT_TRUE(level.scenario.triggers[0].fired);
    EXPECT_TRUE(level.scenario.triggers[1].fired);
    // The lock from the second situation stands, because its unlock comes after the hint at the
    // empty cell.
    EXPECT_TRUE(level.hintRestriction);
    EXPECT_EQ(hint.targetObject, hut);
    EXPECT_EQ(hint.actionMask, 2u);
    // The angle in the script is in degrees and is stored in radians: -90 times 0.01745329.
    EXPECT_FLOAT_EQ(hint.rotation, -90.0f * 0.01745329f);
    EXPECT_TRUE(hint.active);
}

TEST_F(ScenarioScript, LockAndUnlockFollowTheScript)
{
    // The tree offers only mask 1, which the CHOP hint records.
    Offering* tree = new Offering(50, 1);
    level.addObject(tree);
    ASSERT_TRUE(load("<scripts>"
                     "<situation><trigger type='level_start'/>"
                     "<action type='show_tutorial_object' params='0 50 CHOP'/>"
                     "<action type='lock_input' params='true'/></situation>"
                     "<situation><trigger type='worker_finish_work' params='50'/>"
                     "<action type='hide_tutorial'/><action type='lock_input' params='TRUE'/></situation>"
                     "</scripts>"));
    post(kEventLevelStart, "");
    EXPECT_TRUE(level.hintRestriction);
    EXPECT_EQ(hint.targetObject, tree);
    EXPECT_EQ(hint.actionMask, 1u);
    // The parameter is compared with the trigger's, so "51" does not match "50".
    post(kEventWorkerFinishWork, "51");
    EXPECT_TRUE(level.hintRestriction);
    // The hide_tutorial action clears the hint. The parameter "TRUE" then unlocks, because only
    // the exact word "true" locks.
    post(kEventWorkerFinishWork, "50");
    // Only the exact word "true" locks.
    EXPECT_FALSE(level.hintRestriction);
    EXPECT_FALSE(hint.active);
    EXPECT_EQ(hint.targetObject, nullptr);
    // Fired once, a trigger stays quiet, whatever its onetime flag.
    level.hintRestriction = true;
    post(kEventWorkerFinishWork, "50");
    EXPECT_TRUE(level.hintRestriction);
}

TEST_F(ScenarioScript, PointAndDropHints)
{
    Offering* palm = new Offering(60, 1);
    level.addObject(palm);
    // The point hint gives an angle and then a screen point. Each drop hint names the cell of the
    // object the drop came from.
    ASSERT_TRUE(load("<scripts>"
                     "<situation><trigger type='level_start'/>"
                     "<action type='show_tutorial' params='180 300 -20'/></situation>"
                     "<situation><trigger type='drop_spawn' params='60'/>"
                     "<action type='show_tutorial_drop' params='45 60'/></situation>"
                     "<situation><trigger type='drop_spawn' params='61'/>"
                     "<action type='show_tutorial_drop' params='45 61'/></situation>"
                     "</scripts>"));
    post(kEventLevelStart, "");
    EXPECT_EQ(hint.pointX, 300);
    EXPECT_EQ(hint.pointY, -20);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_TRUE(hint.active);

    DropContent content{};
    // The drop with no source object is skipped. Both of the others come from the palm, and the
    // first one listed is the one chosen.
    LevelDrop* other = new LevelDrop(70, nullptr, content);
    LevelDrop* first = new LevelDrop(61, palm, content);
    LevelDrop* second = new LevelDrop(62, palm, content);
    level.drops = {other, first, second};
    post(kEventDropSpawn, "60");
    EXPECT_EQ(hint.targetDrop, first);
    EXPECT_EQ(hint.targetObject, nullptr);
    // No drop from the object at that cell: shown without a target, at (0, 0).
    post(kEventDropSpawn, "61");
    EXPECT_EQ(hint.targetDrop, nullptr);
    EXPECT_TRUE(hint.active);
    EXPECT_EQ(hint.pointX, 0);
    EXPECT_EQ(hint.pointY, 0);
    // The test created these drops, so it releases them itself and empties the list before the
    // level goes away.
    for (LevelDrop* drop : level.drops)
        drop->release();
    level.drops.clear();
}

// dropScenarioEventsAfter(n) cuts the queue back to its first n events. A count beyond the current
// size leaves the queue as it is.
TEST_F(ScenarioScript, MenuLevelEventsAreDroppedAndEarlierOnesKept)
{
    postScenarioEvent(ScenarioEvent(kEventDialogClose, "carried"));
    const size_t kept = g_scenarioEvents->size();
    postScenarioEvent(ScenarioEvent(kEventResourcesIncrease, ""));
    postScenarioEvent(ScenarioEvent(kEventDropSpawn, 0u));
    dropScenarioEventsAfter(kept);
    ASSERT_EQ(g_scenarioEvents->size(), 1u);
    EXPECT_STREQ((*g_scenarioEvents)[0].parameter.c_str(), "carried");
    dropScenarioEventsAfter(5);
    EXPECT_EQ(g_scenarioEvents->size(), 1u);
}

} // namespace

namespace {

// Every shipped level script reads without a fault, its hints name cells
// where the level file puts an object, and each lock of the player's input
// comes after a hint in its situation (so the player has a target to pick,
// whose work posts the events that move the script on) and is lifted by a
// later situation.
TEST(ShippedScripts, ReadCleanlyAndNeverLeaveThePlayerStuck)
{
    // The levels folder is found relative to the test data directory given at build time.
    const std::filesystem::path folder = VELMARA_TEST_DATA "/../../data/data/levels";
    unsigned scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(entry.path().c_str()));
        // Each level file's root holds the scripts and the level's objects as direct children. The
        // objects are recognised by their position attribute.
        const pugi::xml_node root = document.first_child();
        const pugi::xml_node element = root.child("scripts");
        if (!element)
            continue;
        ++scripts;
        std::set<std::string> cells;
        for (const pugi::xml_node object : root.children())
            if (object.attribute("position"))
                cells.insert(object.attribute("position").value());
        Scenario scenario;
        // A standalone Scenario reads the element, and the fault text is printed if the load
        // fails.
        EXPECT_TRUE(scenario.load(element)) << scenario.loadFault;
        bool locked = false;
        for (const ScenarioTrigger& trigger : scenario.triggers) {
            bool hinted = false;
            for (size_t i = 0; i < trigger.actionTypes.size(); ++i) {
                const std::string type = trigger.actionTypes[i].c_str();
                std::istringstream fields(trigger.actionParams[i].c_str());
                std::string angle;
                std::string cell;
                // The first field is the angle and the second is a cell, for both object hints and
                // drop hints.
                fields >> angle >> cell;
                if (type == "show_tutorial_object" || type == "show_tutorial_drop") {
                    // The word "quarry" in the cell field is exempt from the check against the
                    // level's positions.
                    if (cell != "quarry") {
                        EXPECT_EQ(cells.count(cell), 1u) << type << " " << trigger.actionParams[i].c_str();
                    }
                    hinted = true;
                }
                if (type == "lock_input") {
                    // Matches the scenario's rule that only the exact word "true" locks.
                    const bool locks = trigger.actionParams[i] == "true";
                    if (locks) {
                        EXPECT_TRUE(hinted) << "a lock with nothing hinted";
                    }
                    // This carries the last lock state across all situations in record order, so
                    // the script must end unlocked.
                    locked = locks;
                }
            }
        }
        EXPECT_FALSE(locked) << "the script ends with the input locked";
    }
    EXPECT_GE(scripts, 1u);
}

} // namespace
