#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/Lake.h"
#include "game/objects/LevelAltar.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuestBuildings.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelRockAndStockade.h"
#include "game/objects/LevelShoppingBuildings.h"
#include "game/objects/LevelTotem.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"

#include <gtest/gtest.h>

#include <string>

using namespace ruvo;

namespace {

class Objects : public ::testing::Test {
protected:
    void SetUp() override { createScenarioEvents(); }
    void TearDown() override { deleteScenarioEvents(); }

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
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(208);
    site->startAction(1);
    EXPECT_EQ(site->building, nullptr);
    site->completeAction();
    EXPECT_EQ(events(), "4:208 7:208 ");
    EXPECT_TRUE(site->isReadyForRemoval());
    EXPECT_EQ(site->replacement, nullptr);
    site->release();
}

TEST_F(Objects, SiteHostsTheBuildingAndHandsItOnWhenDone)
{
    Level level;
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(30);
    level.addObject(site);
    site->startAction(4);
    ASSERT_NE(site->building, nullptr);
    EXPECT_TRUE(site->building->isQuarry());
    EXPECT_EQ(site->building->level, &level);
    EXPECT_TRUE(site->building->isConstructionRunning());
    EXPECT_FALSE(site->progressAction(4, 0.5f));
    EXPECT_TRUE(site->progressAction(4, 0.5f));
    site->completeAction();
    // The building's own completion, the site's, then the new object.
    EXPECT_EQ(events(), "4:30 4:30 7:30 ");
    ASSERT_NE(site->replacement, nullptr);
    EXPECT_EQ(site->building, nullptr);

    clearScenarioEvents();
    level.removeFinishedObjects();
    ASSERT_EQ(level.objects.size(), 1u);
    EXPECT_TRUE(level.objects[0]->isQuarry());
    EXPECT_EQ(events(), "9: ");
}

TEST_F(Objects, CancelledBuildFreesTheHalfBuiltBuilding)
{
    LevelPlaceUnderConstruction* site = new LevelPlaceUnderConstruction(1);
    site->startAction(2);
    ASSERT_NE(site->building, nullptr);
    site->cancelAction();
    EXPECT_EQ(site->building, nullptr);
    EXPECT_FALSE(site->actionRunning);
    // A second build on the same site starts from nothing.
    site->startAction(16);
    site->startAction(8);
    ASSERT_NE(site->building, nullptr);
    EXPECT_NE(dynamic_cast<LevelArable*>(site->building), nullptr);
    site->release();
    EXPECT_EQ(events(), "");
}

TEST_F(Objects, WorkerStartingWorkPostsItsTargetsCell)
{
    LevelWorker worker(3);
    EXPECT_EQ(worker.state, kWorkerNew);
    worker.startWork();
    EXPECT_EQ(events(), "");
    LevelHut* hut = new LevelHut(55);
    worker.setJobTarget(hut, 2);
    EXPECT_EQ(hut->count(), 2u);
    worker.startWork();
    EXPECT_EQ(worker.state, kWorkerWorking);
    EXPECT_EQ(events(), "3:55 ");
    worker.setJobTarget(nullptr, 0);
    EXPECT_EQ(hut->count(), 1u);
    hut->release();
}

TEST(ObjectKinds, TheTooltipClassesAreToldApartByCast)
{
    LevelObject* objects[] = {new LevelAltar,     new LevelArable,    new LevelBarrier,    new LevelBridge,
                              new LevelMarket,    new LevelTemple,    new LevelGrove,      new LevelHut,
                              new LevelQuarry,    new LevelRam,       new LevelRoad,       new LevelStatue,
                              new LevelStatue2,   new LevelTreeOfLove, new LevelWaterPump, new Lake(0, 7, 3),
                              new LevelRock,      new LevelStockade,  new LevelStoneDam,   new LevelTotem,
                              new LevelDryTree,   new Tree};
    unsigned buildings = 0;
    unsigned quarries = 0;
    for (LevelObject* object : objects) {
        buildings += dynamic_cast<LevelBuilding*>(object) != nullptr;
        quarries += object->isQuarry();
    }
    EXPECT_EQ(buildings, 17u);
    EXPECT_EQ(quarries, 1u);
    EXPECT_EQ(dynamic_cast<LevelRoadBlocker*>(objects[18]) != nullptr, true);
    EXPECT_EQ(dynamic_cast<LevelRoadBlocker*>(objects[20]) != nullptr, true);
    Lake* lake = static_cast<Lake*>(objects[15]);
    EXPECT_EQ(lake->type, 2u);
    EXPECT_EQ(lake->getActionMask(), 1u);
    lake->fishes = 0;
    EXPECT_EQ(lake->getActionMask(), 0u);
    LevelBuilding* altar = static_cast<LevelBuilding*>(objects[0]);
    altar->setProblem(new BuildingProblem(kProblemDrought, 64));
    altar->setProblem(new BuildingProblem(kProblemFlood, 64));
    EXPECT_EQ(altar->problem->kind, kProblemFlood);
    for (LevelObject* object : objects)
        object->release();
}

} // namespace
