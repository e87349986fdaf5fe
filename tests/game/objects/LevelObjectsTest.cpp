/*
 * Drives level objects through their action cycle (startAction, progressAction, then
 * completeAction or cancelAction) and checks what each step leaves behind: entries in the global
 * scenario event list, a replacement that Level::stepObjects swaps in, saved XML attributes, and
 * sprites recorded by RecordingRender2D. Every Objects-based test gets a fresh event list from
 * SetUp, and TearDown deletes it. Clearing and Problems also overwrite parts of g_balance in SetUp
 * and restore a saved copy in TearDown. The one test that edits a balance record on its own
 * restores it by hand. Heap objects are reference counted, so each test ends them with release(),
 * and an addRef keeps an object readable after a level lets go of it.
 */
#include "engine/core/Random.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelRuvo.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelBarrier.h"
#include "game/objects/LevelBridge.h"
#include "game/objects/LevelRam.h"
#include "game/objects/LevelRoad.h"
#include "game/objects/LevelStatue.h"
#include "game/objects/LevelStatue2.h"
#include "game/objects/LevelTreeOfLove.h"
#include "game/objects/LevelWaterPump.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRock.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelMarket.h"
#include "game/objects/LevelTemple.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/support/ElementText.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

using namespace ruvo;

namespace {

// Wraps each test in createScenarioEvents/deleteScenarioEvents, so g_scenarioEvents exists only
// while a test runs and events() can read it.
class Objects : public ::testing::Test {
protected:
    void SetUp() override { createScenarioEvents(); }
    void TearDown() override { deleteScenarioEvents(); }

    // Flattens the event list into "kind:parameter " pairs, each followed by a space. Two events
    // of kinds 4 and 7 on cell 208 give "4:208 7:208 ", and an empty list gives "".
    static std::string events()
    {
        std::string text;
        for (const ScenarioEvent& event : *g_scenarioEvents)
            text += std::to_string(event.kind) + ":" + event.parameter.c_str() + " ";
        return text;
    }
};

TEST_F(Objects, SiteWithoutABuildingPostsFinishThenConstructWithItsCell)
{
    // The site is on cell 208 and belongs to no level. Action 1 hosts no building on it, yet
    // completing it still posts two events.
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(208);
    site->startAction(1);
    EXPECT_EQ(site->building, nullptr);
    // Both events carry the site's own cell, and the site names no replacement, so nothing would
    // be swapped in.
    site->completeAction();
    EXPECT_EQ(events(), "4:208 7:208 ");
    EXPECT_TRUE(hasOnlyMainFlag(*site));
    EXPECT_EQ(site->replacement, nullptr);
    // Drops the reference taken by new; the site was never handed to a level.
    site->release();
}

TEST_F(Objects, SiteHostsTheBuildingAndHandsItOnWhenDone)
{
    Level level;
    // Keeps the quarry's build record so the test can restore it. The rate of 1.0 makes two 0.5 s
    // steps reach the end: the first reports false, the second true.
    const ActionDesc saved = g_balance.objects.quarry.actions.build;
    g_balance.objects.quarry.actions.build.rate = 1.0f;
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(30);
    level.addObject(site);
    // Action 4 creates a LevelQuarry inside the site. The quarry is attached to the site's level
    // and runs as a construction.
    site->startAction(4);
    ASSERT_NE(site->building, nullptr);
    EXPECT_NE(dynamic_cast<LevelQuarry*>(site->building), nullptr);
    EXPECT_EQ(site->building->level, &level);
    EXPECT_TRUE(site->building->isConstructionRunning());
    EXPECT_FALSE(site->progressAction(4, 0.5f));
    EXPECT_TRUE(site->progressAction(4, 0.5f));
    // Restored before completeAction, so later tests see the settings' own build record.
    g_balance.objects.quarry.actions.build = saved;
    site->completeAction();
    // The work finishes once (the building's completion, on the site's
    // cell), then the new object.
    EXPECT_EQ(events(), "4:30 7:30 ");
    EXPECT_FALSE(site->actionRunning);
    // On completion the building moves from the site to its replacement, which is why building is
    // null again.
    ASSERT_NE(site->replacement, nullptr);
    EXPECT_EQ(site->building, nullptr);

    // Only the swap below should show in the event list.
    clearScenarioEvents();
    // A zero-time step swaps the site for its replacement. The level then holds just the quarry,
    // and one event of kind 9 with an empty parameter is posted.
    level.stepObjects(0.0f);
    ASSERT_EQ(level.objects.size(), 1u);
    EXPECT_NE(dynamic_cast<LevelQuarry*>(level.objects[0]), nullptr);
    EXPECT_EQ(events(), "9: ");
}

TEST_F(Objects, CancelledBuildFreesTheHalfBuiltBuilding)
{
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(1);
    site->startAction(2);
    ASSERT_NE(site->building, nullptr);
    // Cancelling frees the hosted building and stops the action.
    site->cancelAction();
    EXPECT_EQ(site->building, nullptr);
    EXPECT_FALSE(site->actionRunning);
    // A second build on the same site starts from nothing.
    site->startAction(16);
    // After two starts the site hosts the building of the later action, an arable for bit 8.
    site->startAction(8);
    ASSERT_NE(site->building, nullptr);
    EXPECT_NE(dynamic_cast<LevelArable*>(site->building), nullptr);
    site->release();
    // Neither the cancel nor the starts posted anything; events come only from completion.
    EXPECT_EQ(events(), "");
}

TEST_F(Objects, WorkerStartingWorkPostsItsTargetsCell)
{
    // A worker on the stack at cell 3 begins in kWorkerNew. With no job, startWork posts nothing.
    LevelWorker worker(3);
    EXPECT_EQ(worker.state, kWorkerNew);
    worker.startWork();
    EXPECT_EQ(events(), "");
    LevelHut* hut = new LevelHut(55);
    // Assigning the job takes a reference on the hut: one from new plus one from the job makes 2.
    worker.job.assign(LevelJob{hut, 2, 1});
    EXPECT_EQ(hut->count(), 2u);
    worker.startWork();
    EXPECT_EQ(worker.state, kWorkerWorking);
    // With a job, starting work changes the state and posts kind 3 with the target's cell, 55.
    EXPECT_EQ(events(), "3:55 ");
    // Clearing the job gives its reference back, leaving only the one from new.
    worker.job.clear();
    EXPECT_EQ(hut->count(), 1u);
    hut->release();
}

TEST_F(Objects, APalmSavesChopedOnlyOnceChoppedAndGlowsOnlyWhileStanding)
{
    Palm02* palm = new Palm02();
    palm->moveToCell(200);
    // Saves the palm into a fresh document each time and flattens the element, so each check sees
    // only the current state.
    const auto saved = [&] {
        pugi::xml_document document;
        pugi::xml_node node = document.append_child("x");
        EXPECT_TRUE(palm->save(node));
        return velmara::test::elementText(node);
    };
    // A standing palm writes only its position and type.
    EXPECT_EQ(saved(), "tree position=200 type=palm02");

    // Hovered while standing: the body and the glow over it at a quarter
    // of the highlight, and the sprite back to plain afterwards.
    velmara::test::RecordingRender2D render;
    // At full highlight the body is drawn at 255 and the glow at 63, a quarter of 255 truncated
    // (63.75 becomes 63).
    palm->highlight = 1.0f;
    palm->draw(8);
    ASSERT_EQ(render.countOf(palm->mainSprite), 2u);
    EXPECT_EQ(render.drawn[0].alpha, 255);
    EXPECT_EQ(render.drawn[1].alpha, 63);
    // Drawing the glow must not leave the shared sprite's blend mode or alpha changed.
    EXPECT_EQ(palm->mainSprite->blendMode, 0u);
    EXPECT_EQ(palm->mainSprite->alpha, 255);
    render.drawn.clear();
    palm->highlight = 0.0f;
    // With no highlight only the body is drawn.
    palm->draw(8);
    EXPECT_EQ(render.countOf(palm->mainSprite), 1u);

    // Action 1 chops the palm. From then on it saves decoration=true and choped=true, the
    // attribute spelled as the code writes it.
    palm->startAction(1);
    palm->completeAction();
    EXPECT_EQ(saved(), "tree position=200 decoration=true choped=true type=palm02");
    render.drawn.clear();
    palm->highlight = 1.0f;
    palm->draw(8);
    // A chopped palm draws no glow even when highlighted, and it offers no action.
    EXPECT_EQ(render.countOf(palm->mainSprite), 1u);
    EXPECT_EQ(palm->getActionMask(), 0u);
    palm->release();
}

TEST(ObjectKinds, TheTooltipClassesAreToldApartByCast)
{
    // Index order matters below: 15 is the Lake, 18 the LevelStoneDam and 20 the LevelDryTree.
    LevelObject* objects[] = {new LevelAltar,     new LevelArable,    new LevelBarrier,    new LevelBridge,
                              new LevelMarket,    new LevelTemple,    new LevelGrove,      new LevelHut,
                              new LevelQuarry,    new LevelRam,       new LevelRoad,       new LevelStatue,
                              new LevelStatue2,   new LevelTreeOfLove, new LevelWaterPump, new Lake(0, 7, 3),
                              new LevelRock,      new LevelStockade,  new LevelStoneDam,   new LevelTotem,
                              new LevelDryTree,   new Palm01};
    unsigned buildings = 0;
    unsigned quarries = 0;
    for (LevelObject* object : objects) {
        buildings += dynamic_cast<LevelBuilding*>(object) != nullptr;
        quarries += dynamic_cast<LevelQuarry*>(object) != nullptr;
    }
    // Five of the 22 objects are not LevelBuilding, and only one is a quarry.
    EXPECT_EQ(buildings, 17u);
    EXPECT_EQ(quarries, 1u);
    EXPECT_EQ(dynamic_cast<LevelRoadBlocker*>(objects[18]) != nullptr, true);
    EXPECT_EQ(dynamic_cast<LevelRoadBlocker*>(objects[20]) != nullptr, true);
    Lake* lake = static_cast<Lake*>(objects[15]);
    EXPECT_EQ(lake->type, 2u);
    // The lake offers action 1 only while it has fishes left.
    EXPECT_EQ(lake->getActionMask(), 1u);
    lake->fishes = 0;
    EXPECT_EQ(lake->getActionMask(), 0u);
    // Bit 512 has no record on any of these kinds, so each returns a default ActionDesc.
    for (LevelObject* object : objects)
        EXPECT_TRUE(object->getActionDesc(512)->isDefault());
    for (LevelObject* object : objects)
        object->release();
}

TEST_F(Objects, TearingDownLeavesASiteOnTheBuildingsCell)
{
    Level level;
    // The hut is in the level, so stepObjects can swap it out later.
    LevelHut* hut = new LevelHut(64);
    level.addObject(hut);
    hut->setGrade(2);
    // At grade 2, action 256 runs as a construction. Completing it marks the hut replaced, with a
    // site on the same cell 64 and one event of kind 4 there.
    hut->startAction(256);
    EXPECT_TRUE(hut->isConstructionRunning());
    hut->completeAction();
    EXPECT_TRUE(hut->replaced);
    ASSERT_NE(dynamic_cast<LevelPlaceUnderConstruction*>(hut->replacement), nullptr);
    EXPECT_EQ(hut->replacement->cellIndex, 64u);
    EXPECT_EQ(events(), "4:64 ");
    // A finished build is no tear-down: the building stays.
    LevelHut* other = new LevelHut(70);
    other->startAction(128);
    other->completeAction();
    EXPECT_FALSE(other->replaced);
    EXPECT_EQ(other->replacement, nullptr);
    other->release();
    // The step swaps the replaced hut for its site, so the level holds one object.
    level.stepObjects(0.0f);
    ASSERT_EQ(level.objects.size(), 1u);
    EXPECT_NE(dynamic_cast<LevelPlaceUnderConstruction*>(level.objects[0]), nullptr);
}

// Balance values of the kinds cleared once and of the building site, as a
// settings file gives them.
class Clearing : public Objects {
protected:
    // Runs the base SetUp first so the event list exists, then saves all of g_balance.objects
    // before changing any record.
    void SetUp() override
    {
        Objects::SetUp();
        m_saved = g_balance.objects;
        auto& objects = g_balance.objects;
        objects.stonedam.action.rate = 0.25f;
        objects.stonedam.second.yield[kResourceRock] = 10;
        objects.stonedam.ui.central_point = IntPoint{3, -20};
        objects.stonedam.ui.progress_shift = IntPoint{0, -40};
        // The count is zeroed before appending, so each list holds exactly the points given here.
        objects.stonedam.points.count = 0;
        objects.stonedam.points.append(point(-1, 0, 1));
        objects.stonedam.points.append(point(1, 0, 2));
        objects.drytree.action.rate = 0.5f;
        objects.drytree.second.yield[kResourceWood] = 7;
        objects.drytree.horizontal.count = 0;
        objects.drytree.horizontal.append(point(0, 1, 1));
        objects.drytree.vertical.count = 0;
        objects.drytree.vertical.append(point(1, 0, 1));
        objects.drytree.vertical.append(point(-1, 0, 2));
        objects.placeunderconstruction.points.count = 0;
        objects.placeunderconstruction.points.append(point(-1, 0, 1));
        objects.hut.actions.build.cost[kResourceWood] = 20;
        objects.ruvo.actions.build.cost[kResourceRock] = 30;
    }
    // Restores the balance before the base TearDown deletes the events, undoing every change made
    // in SetUp.
    void TearDown() override
    {
        g_balance.objects = m_saved;
        Objects::TearDown();
    }

    // Builds a work point that is a cell shift from the object's own cell, with its priority.
    static WorkCell point(int32_t dx, int32_t dy, uint32_t priority)
    {
        WorkCell cell;
        cell.shift = IntPoint{dx, dy};
        cell.priority = priority;
        return cell;
    }

private:
    // A copy of the whole objects section of the balance, taken in SetUp.
    decltype(BalanceData::objects) m_saved;
};

TEST_F(Clearing, AStoneDamIsClearedOnceForItsYieldAndLeavesTheMapWhenItsDropsAreOut)
{
    Level level;
    LevelStoneDam* dam = new LevelStoneDam(0);
    // On cell (10,12) the work points (-1,0) and (1,0) become cells (9,12) and (11,12).
    dam->moveToCell(LevelGrid::cellIndex(10, 12));
    level.addObject(dam);
    EXPECT_EQ(dam->getActionMask(), 1u);
    EXPECT_EQ(dam->getActionDesc(1), &g_balance.objects.stonedam.action);
    ASSERT_EQ(dam->getCells(1).size(), 2u);
    EXPECT_EQ(dam->getCells(1)[0].gridIndex, LevelGrid::cellIndex(9, 12));
    EXPECT_EQ(dam->getCells(1)[1].gridIndex, LevelGrid::cellIndex(11, 12));
    // anchor comes from ui.central_point (x 3) and panelOffset from ui.progress_shift (y -40).
    EXPECT_EQ(dam->anchor.x, 3);
    EXPECT_EQ(dam->panelOffset.y, -40);

    // Built on its cell, its picture stands there.
    LevelStoneDam placed(LevelGrid::cellIndex(10, 12));
    // Moving to a cell after construction places the sprite where constructing on that cell does.
    EXPECT_EQ(placed.mainSprite->x, dam->mainSprite->x);
    EXPECT_EQ(placed.mainSprite->y, dam->mainSprite->y);

    // Hovered, the heap glows over its body at an eighth of the highlight.
    velmara::test::RecordingRender2D render;
    dam->highlight = 1.0f;
    dam->draw(8);
    ASSERT_EQ(render.countOf(dam->mainSprite), 2u);
    // The glow is an eighth of 255, truncated: 31.875 becomes 31.
    EXPECT_EQ(render.drawn[1].alpha, 31);
    EXPECT_EQ(dam->mainSprite->blendMode, 0u);
    dam->highlight = 0.0f;

    // Four seconds at a rate of 0.25; the heap crumbles on the way.
    dam->startAction(1);
    EXPECT_FALSE(dam->progressAction(1, 2.5f));
    EXPECT_FALSE(dam->progressAction(1, 0.0f));
    EXPECT_EQ(dam->animationNumber(), 2u);
    // A step under bit 2, which is not the running action, reports false.
    EXPECT_FALSE(dam->progressAction(2, 1.5f));
    // A further 1.5 s under bit 1 brings the total to 2.5 + 1.5 = 4 s, and the action ends.
    EXPECT_TRUE(dam->progressAction(1, 1.5f));
    // Completion posts kind 4 on the dam's cell and marks it replaced with nothing in its place.
    // Its output holds the settings' 10 rocks.
    dam->completeAction();
    EXPECT_EQ(events(), "4:" + std::to_string(dam->cellIndex) + " ");
    EXPECT_TRUE(dam->replaced);
    EXPECT_EQ(dam->replacement, nullptr);
    EXPECT_EQ(dam->output[kResourceRock], 10u);
    EXPECT_EQ(dam->getCurrentAction(), 0u);
    EXPECT_EQ(dam->animationNumber(), 0u);
    // Cleared, nothing of it is drawn any more.
    render.drawn.clear();
    // Once cleared, the dam draws nothing in any of these layers.
    for (uint32_t layer : {2u, 4u, 8u, 16u})
        dam->draw(layer);
    EXPECT_TRUE(render.drawn.empty());

    // Its drops leave one after the other; then it is gone.
    g_balance.objects.drop = DropKind{5, 0.3f, 5};
    // The extra reference keeps the dam alive after the level removes it, so count() and release()
    // below stay valid.
    dam->addRef();
    level.stepObjects(0.0f);
    // The first step releases one drop while the dam still stands.
    EXPECT_EQ(level.drops.size(), 1u);
    ASSERT_EQ(level.objects.size(), 1u);
    // After 0.3 s the second drop goes out, and the dam leaves the level together with its
    // road-blocker count.
    dam->update(0.3f);
    level.stepObjects(0.0f);
    EXPECT_EQ(level.drops.size(), 2u);
    EXPECT_TRUE(level.objects.empty());
    EXPECT_EQ(level.countRoadBlockers(), 0u);
    // The only reference left is the one from addRef.
    EXPECT_EQ(dam->count(), 1u);
    dam->release();
}

TEST_F(Clearing, ADryPalmLiesAsItsElementSaysAndIsSavedThatWay)
{
    pugi::xml_document document;
    // The first palm has no horizontal attribute and lies vertically. The third element's type
    // makes a stone dam.
    const char* const text = "<road_blocker type='drypalm02' position='200'/>"
                             "<road_blocker type='drypalm03' horizontal='yes' position='201'/>"
                             "<road_blocker type='rocks' position='202'/>";
    ASSERT_TRUE(document.load_string(text));
    std::vector<LevelObject*> made;
    for (pugi::xml_node element : document.children())
        made.push_back(LevelObject::create(element));
    ASSERT_EQ(made.size(), 3u);
    auto* vertical = dynamic_cast<LevelDryTree*>(made[0]);
    auto* horizontal = dynamic_cast<LevelDryTree*>(made[1]);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(dynamic_cast<LevelStoneDam*>(made[2]), nullptr);
    EXPECT_FALSE(vertical->horizontal);
    ASSERT_EQ(vertical->getCells(1).size(), 2u);
    // A vertical palm uses the vertical list: shift (1,0) from cell 200 gives 201, and the second
    // point adds a second cell.
    EXPECT_EQ(vertical->getCells(1)[0].gridIndex, 201u);
    ASSERT_EQ(horizontal->getCells(1).size(), 1u);
    EXPECT_EQ(vertical->getActionDesc(1), &g_balance.objects.drytree.action);

    horizontal->startAction(1);
    // At rate 0.5 one 2 s step finishes the clearing, and the output holds the dry tree's 7 wood
    // and no rock.
    EXPECT_TRUE(horizontal->progressAction(1, 2.0f));
    horizontal->completeAction();
    EXPECT_EQ(horizontal->output[kResourceWood], 7u);
    EXPECT_EQ(horizontal->output[kResourceRock], 0u);

    pugi::xml_document saved;
    for (LevelObject* object : made) {
        pugi::xml_node node = saved.append_child("x");
        // Each object is saved before release. The horizontal palm read from 'yes' writes
        // horizontal=true after its type.
        EXPECT_TRUE(object->save(node));
        object->release();
    }
    std::string written;
    for (pugi::xml_node node : saved.children())
        written += velmara::test::elementText(node) + "\n";
    EXPECT_EQ(written, "road_blocker position=200 type=drypalm02\n"
                       "road_blocker position=201 type=drypalm03 horizontal=true\n"
                       "road_blocker position=202 type=rocks\n");
}

TEST_F(Clearing, ASiteOffersTheKindsTheLevelPermitsWithTheirBuildRecords)
{
    Level level;
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(LevelGrid::cellIndex(10, 12));
    // Outside a level, and in a level that permits nothing: no offer.
    EXPECT_EQ(site->getActionMask(), 0u);
    level.addObject(site);
    EXPECT_EQ(site->getActionMask(), 0u);
    level.maximumGrade[0] = 2;  // hut
    level.maximumGrade[4] = 1;  // statue tower
    // A maximum grade of 2 for the hut and 1 for the statue tower opens bits 2 and 32.
    EXPECT_EQ(site->getActionMask(), 2u | 32u);
    // The records carry the costs set in SetUp: wood 20 for the hut, rock 30 for bit 32.
    EXPECT_EQ(site->getActionDesc(2)->cost[kResourceWood], 20u);
    EXPECT_EQ(site->getActionDesc(32)->cost[kResourceRock], 30u);
    // Bit 4 still maps to the quarry's build record even though the mask does not offer it.
    EXPECT_EQ(site->getActionDesc(4), &g_balance.objects.quarry.actions.build);
    EXPECT_TRUE(site->getActionDesc(64)->isDefault());
    EXPECT_TRUE(site->getActionDesc(1)->isDefault());
    ASSERT_EQ(site->getCells(2).size(), 1u);
    // The site's one work point (-1,0) from (10,12) gives (9,12).
    EXPECT_EQ(site->getCells(2)[0].gridIndex, LevelGrid::cellIndex(9, 12));

    // Bit 32 hosts a LevelRuvo, and cancelling frees it.
    site->startAction(32);
    EXPECT_NE(dynamic_cast<LevelRuvo*>(site->building), nullptr);
    site->cancelAction();
    EXPECT_EQ(site->building, nullptr);
}

TEST(Buildings, DamageRuinsAtNoLivesAndRestartsTheRegrowthDelay)
{
    LevelAltar altar;
    // Sets 20 lives, a 3 s delay before regrowth, and 2 lives per second once it runs.
    altar.setRepairSettings(20, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(altar.lives, 20.0f);
    // Damage that leaves lives returns false: 20 - 15 = 5, and the delay restarts at 3 s.
    EXPECT_FALSE(altar.destroy(15));
    EXPECT_FLOAT_EQ(altar.lives, 5.0f);
    EXPECT_FLOAT_EQ(altar.repairTimer, 3.0f);
    // Regrowth waits for the delay, then adds its speed per second.
    altar.simulate(2.0f);
    EXPECT_FLOAT_EQ(altar.lives, 5.0f);
    // The first 2 s of the delay add nothing; after the third second the altar has 5 + 2 = 7.
    altar.simulate(1.0f);
    EXPECT_FLOAT_EQ(altar.lives, 7.0f);
    altar.startAction(64);
    // Damage past the remaining lives returns true, ruins the altar, clamps lives to 0 and stops
    // the running action.
    EXPECT_TRUE(altar.destroy(100));
    EXPECT_TRUE(altar.ruined);
    EXPECT_FLOAT_EQ(altar.lives, 0.0f);
    EXPECT_FALSE(altar.actionRunning);
    // Ruined: more damage changes nothing but the delay, and nothing regrows.
    altar.repairTimer = 0.0f;
    // A ruin still restarts the delay when hit, but simulate does not regrow it.
    EXPECT_TRUE(altar.destroy(1));
    EXPECT_FLOAT_EQ(altar.repairTimer, 3.0f);
    altar.simulate(10.0f);
    EXPECT_FLOAT_EQ(altar.lives, 0.0f);
}

TEST(Buildings, SaveNamesTheElementAndWritesTheGradeOnlyWhenIntact)
{
    pugi::xml_document document;
    LevelHut hut(33);
    hut.setGrade(3);
    pugi::xml_node intact = document.append_child("x");
    // Intact, the hut saves grade and position and omits destroyed.
    EXPECT_TRUE(hut.save(intact));
    EXPECT_STREQ(intact.name(), "building");
    EXPECT_STREQ(intact.attribute("grade").value(), "3");
    EXPECT_FALSE(intact.attribute("destroyed"));
    EXPECT_STREQ(intact.attribute("position").value(), "33");
    hut.setRuined(true);
    pugi::xml_node ruined = document.append_child("x");
    // Ruined, it writes destroyed=true and drops grade.
    hut.save(ruined);
    EXPECT_FALSE(ruined.attribute("grade"));
    EXPECT_STREQ(ruined.attribute("destroyed").value(), "true");
    LevelHut unbuilt;
    pugi::xml_node empty = document.append_child("x");
    unbuilt.save(empty);
    EXPECT_FALSE(empty.attribute("grade"));
    // A default hut starts with 10 lives and writes no grade. setGrade(0) sets its lives to 0.
    EXPECT_FLOAT_EQ(unbuilt.lives, 10.0f);
    unbuilt.setGrade(0);
    EXPECT_FLOAT_EQ(unbuilt.lives, 0.0f);
}

class Problems : public ::testing::Test {
protected:
    // Saves the problems section and installs a drought record whose last two fields are the
    // minimum and maximum rounds, both 3.
    void SetUp() override
    {
        m_saved = g_balance.problems;
        g_balance.problems.drought = ProblemRecord{0xFF884400u, 0.5f, 2.0f, 6.0f, 3, 3};
    }
    void TearDown() override { g_balance.problems = m_saved; }

private:
    decltype(BalanceData::problems) m_saved;
};

// With 3 rounds at both ends the drought lets 3 + 1 = 4 cycles pass before it is raised.
TEST_F(Problems, WithEqualRoundsTheProblemComesAfterTheSameCyclesEachTime)
{
    BuildingProblem problem;
    problem.init(kProblemDrought);
    EXPECT_EQ(problem.color, 0xFF884400u);
    EXPECT_EQ(problem.tint, 0xFFFFFFFFu);
    // init sets the record's colour, a white tint and a timer of -0.1.
    EXPECT_FLOAT_EQ(problem.timer, -0.1f);
    for (int round = 0; round < 2; ++round) {
        for (int cycle = 0; cycle < 4; ++cycle) {
            ASSERT_TRUE(problem.canWork()) << round << " " << cycle;
            problem.completeCycle();
        }
        EXPECT_FALSE(problem.canWork());
        EXPECT_EQ(problem.state, kProblemStateRaised);
        // Starting the fix moves a raised problem to fixing. The test then forces the state back
        // to none so the next round counts again.
        problem.start();
        EXPECT_EQ(problem.state, kProblemStateFixing);
        problem.state = kProblemStateNone;
    }
}

TEST_F(Problems, AFixEncouragesTheNextCycleOnlyAndTheOneAfterRunsPlain)
{
    BuildingProblem problem;
    problem.init(kProblemDrought);
    // Starting with nothing raised changes neither the state nor the next factor.
    problem.start();  // nothing to fix yet
    EXPECT_EQ(problem.state, kProblemStateNone);
    EXPECT_FLOAT_EQ(problem.nextFactor, 1.0f);
    problem.cyclesLeft = 0;
    // No cycles left stops work, and the start that follows arms the fix.
    EXPECT_FALSE(problem.canWork());
    problem.start();
    // The fix sets the next factor to the record's 2.0 and resets the count to 4 cycles.
    EXPECT_FLOAT_EQ(problem.nextFactor, 2.0f);
    EXPECT_EQ(problem.cyclesLeft, 4);
    problem.completeCycle();
    // Only the first cycle after the fix runs at the factor 2; the one after it is back to 1.
    EXPECT_FLOAT_EQ(problem.cycleFactor, 2.0f);
    problem.completeCycle();
    EXPECT_FLOAT_EQ(problem.cycleFactor, 1.0f);
}

TEST_F(Problems, AMaximumBelowTheMinimumCountsAsTheMinimum)
{
    // The maximum of 4 is below the minimum of 5, so every seed gives 5 + 1 = 6 cycles.
    g_balance.problems.flood = ProblemRecord{0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 5, 4};
    BuildingProblem problem;
    for (uint32_t seed : {1u, 77u, 123456u}) {
        velmara::math::setRandomSeed(seed);
        problem.init(kProblemFlood);
        EXPECT_EQ(problem.cyclesLeft, 6);
    }
    g_balance.problems.flood.max_rounds = 9;
    // With a maximum of 9, fifty seeds all land from 6 to 10, that is the rounds drawn plus one.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        velmara::math::setRandomSeed(seed);
        problem.init(kProblemFlood);
        EXPECT_GE(problem.cyclesLeft, 6);
        EXPECT_LE(problem.cyclesLeft, 10);
    }
    // Kind 0 has no record; freezing returns its own balance entry.
    EXPECT_EQ(problemRecordOf(0), nullptr);
    EXPECT_EQ(problemRecordOf(kProblemFreezing), &g_balance.problems.freezing);
}

} // namespace
