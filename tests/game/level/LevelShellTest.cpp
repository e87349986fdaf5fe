#include "engine/core/String.h"
#include "game/level/FireworksShow.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/Scenario.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

TEST(Scenario, EventNamesGiveTheirKindsExactly)
{
    const char* names[] = {"level_start",        "dialog_close", "worker_start_work",
                           "worker_finish_work", "drop_spawn",   "drop_taken",
                           "construct_new_object", "resources_increase", "all_places_builded"};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(Scenario::parseEvent(names[i]), i + 1) << names[i];
    EXPECT_EQ(Scenario::parseEvent("Level_Start"), 0u);
    EXPECT_EQ(Scenario::parseEvent("level_start "), 0u);
    EXPECT_EQ(Scenario::parseEvent(""), 0u);
    EXPECT_EQ(Scenario::parseEvent(nullptr), 0u);
}

TEST(Level, ConstructedZeroedAndWaitingForTheFirstOrder)
{
    Level level;
    EXPECT_EQ(level.state, kLevelWaitingForOrder);
    for (uint32_t v : level.stock)
        EXPECT_EQ(v, 0u);
    for (uint32_t v : level.statistics)
        EXPECT_EQ(v, 0u);
    EXPECT_FALSE(level.simulates());
    level.state = kLevelRunning;
    EXPECT_TRUE(level.simulates());
    level.state = kLevelStatisticsShown;
    EXPECT_TRUE(level.simulates());
    level.state = kLevelStatisticsClosed;
    EXPECT_FALSE(level.simulates());
}

TEST(Level, LoadingWithoutAPathOrAFileFailsAndLeavesNoDocument)
{
    Level level;
    pugi::xml_document* document = nullptr;
    float progress = 0.0f;
    EXPECT_FALSE(level.loadByIterations(nullptr, &document, &progress));
    velmara::String path("levels/no_such_level.xml");
    EXPECT_FALSE(level.loadByIterations(&path, &document, &progress));
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(progress, 0.0f);
}

TEST(LevelObject, ReadyForRemovalOnlyWhenDoneAndEmpty)
{
    LevelObject* object = new LevelObject;
    // Idle, it offers what its mask offers: nothing for the bare base.
    EXPECT_EQ(object->getCurrentAction(), 0u);
    object->startAction(64);
    EXPECT_EQ(object->getCurrentAction(), 64u);
    object->decoration = true;
    EXPECT_EQ(object->getCurrentAction(), 0u);
    object->cancelAction();
    EXPECT_FALSE(object->isReadyForRemoval());
    object->done = 1;
    EXPECT_TRUE(object->isReadyForRemoval());
    for (unsigned i = 0; i < 6; ++i) {
        object->storedOutput[i] = 1;
        EXPECT_FALSE(object->isReadyForRemoval()) << i;
        object->storedOutput[i] = 0;
    }
    object->cellIndex = 467;
    EXPECT_EQ(object->getPositionIndex(), 467u);
    object->release();
}

TEST(FireworksShow, TimersAreDrawnBelowThreeSecondsAndTheShowStartsOff)
{
    FireworksShow show;
    EXPECT_FALSE(show.on);
    for (float t : show.launchTimers) {
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 3.0f);
    }
    float before = show.launchTimers[0];
    show.update(1.0f);
    EXPECT_EQ(show.launchTimers[0], before);  // off: nothing moves
    show.setOn(true);
    float drawn = show.launchTimers[0];
    show.update(0.5f);
    EXPECT_FLOAT_EQ(show.launchTimers[0], drawn - 0.5f);
}

} // namespace
