// Ghost spawn places read from level files over the data set: the first
// ghost three seconds in and the next a period later, a building condition
// that breaks and restarts the countdown, the task conditions (also with
// task numbers no level has), a place left at its defaults, and the saved
// element.
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelQuarry.h"
#include "tests/game/objects/LevelFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

const uint32_t kPlaceCell = cell(6, 12);

class SpawnPlace : public testsupport::LevelFileFixture<LevelQuarry> {
protected:
    // A level with a quarry for the ghosts to fly to, so that they stay,
    // and a place with the attributes given.
    void loadWith(const LevelWriter::Attributes& attributes, bool withQuarry = true)
    {
        LevelWriter file("lvl_test");
        file.settings(100, 100, 0, 0, 0, 600);
        file.task("resource", "wood", 1000);
        file.task("resource", "rock", 10);  // met from the start
        file.object("building", cell(16, 10)).set("type", "hut").set("grade", 1ll);
        file.worker(cell(15, 12));
        if (withQuarry)
            file.object("building", cell(12, 14)).set("type", "quarry").set("grade", 1ll);
        auto& element = file.object("ghostspawnplace", kPlaceCell);
        for (const auto& [key, value] : attributes)
            element.set(key, value);
        load(file);
        place = first<GhostSpawnPlace>();
        ASSERT_NE(place, nullptr);
    }
    // The frame numbers (from 1) at which a ghost came, over the seconds.
    std::vector<int> spawnFrames(float seconds)
    {
        std::vector<int> frames;
        for (int n = 1; n <= int(seconds * 30.0f); ++n) {
            const uint32_t before = place->spawnedCount;
            frame();
            if (place->spawnedCount > before)
                frames.push_back(n);
        }
        return frames;
    }

    GhostSpawnPlace* place = nullptr;
};

TEST_F(SpawnPlace, WithoutConditionsTheFirstGhostComesAfterThreeSecondsAndTheNextAPeriodLater)
{
    loadWith({{"spawn_period", "2"}, {"spawn_ghost_limit", "2"}});
    // The sign counts the last three seconds down.
    frame();
    EXPECT_EQ(place->mainSprite->frameIndex, 59u);
    ASSERT_TRUE(spawnFrames(1.5f).empty());
    EXPECT_EQ(place->mainSprite->frameIndex, 60u);
    ASSERT_TRUE(spawnFrames(1.0f).empty());
    EXPECT_EQ(place->mainSprite->frameIndex, 61u);
    // Frames counted from the start: 1 + 45 + 30 have run.
    std::vector<int> frames;
    for (int n : spawnFrames(5.5f))
        frames.push_back(n + 76);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[0], 90, 1) << "3 s at 30 frames a second";
    EXPECT_NEAR(frames[1] - frames[0], 60, 1);
    ASSERT_EQ(level.ghosts.size(), 2u);
    EXPECT_EQ(level.ghosts[0]->spawnPlace, place);
}

TEST_F(SpawnPlace, ABuildingConditionThatBreaksDuringTheCountdownRestartsIt)
{
    loadWith({{"minimum_buildings_type", "quarry"}, {"minimum_buildings_count", "1"}, {"spawn_start_delay", "1"},
              {"spawn_ghost_limit", "1"}});
    auto* quarry = first<LevelQuarry>();
    ASSERT_NE(quarry, nullptr);
    for (int n = 0; n < 60; ++n)
        frame();
    EXPECT_NEAR(place->countdownTimer, 2.0f, 0.05f);
    quarry->setRuined(true);
    frame();
    EXPECT_EQ(place->countdownTimer, 4.0f);
    quarry->setRuined(false);
    const std::vector<int> frames = spawnFrames(6.0f);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0], 120, 1) << "the full four seconds again";
}

TEST_F(SpawnPlace, AFinishedMaximumTaskStopsSpawnsAndTaskNumbersBeyondThreeAreNoCondition)
{
    struct Case {
        LevelWriter::Attributes attributes;
        size_t spawns;
    };
    const Case cases[] = {
        {{{"maximumlevel_task", "2"}}, 0},  // rocks: met
        {{{"maximumlevel_task", "1"}}, 1},  // wood: not yet
        {{{"minimum_level_task", "1"}}, 0},
        {{{"minimum_level_task", "2"}}, 1},
        {{{"maximumlevel_task", "4"}}, 1},
        {{{"minimum_level_task", "4294967295"}}, 1},
    };
    for (const Case& test : cases) {
        LevelWriter::Attributes attributes = test.attributes;
        attributes.push_back({"spawn_ghost_limit", "1"});
        loadWith(attributes);
        EXPECT_EQ(spawnFrames(4.0f).size(), test.spawns) << test.attributes[0].first << "=" << test.attributes[0].second;
        EXPECT_LE(place->minimumLevelTask, 3u);
        EXPECT_LE(place->maximumLevelTask, 3u);
        level.clear();
    }
}

TEST_F(SpawnPlace, APlaceAtItsDefaultsReleasesOneGhostNotOneEveryStep)
{
    loadWith({});
    EXPECT_EQ(spawnFrames(10.0f).size(), 1u);
    // Without a target the ghost fades and gives its spawn back; the place
    // still stays quiet.
    level.clear();
    loadWith({}, false);
    EXPECT_EQ(spawnFrames(10.0f).size(), 1u);
    EXPECT_TRUE(level.ghosts.empty());
    // With a limit a period of 0 is a wave all at once, one a step.
    level.clear();
    loadWith({{"spawn_ghost_limit", "3"}});
    const std::vector<int> frames = spawnFrames(10.0f);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2] - frames[0], 2);
}

TEST_F(SpawnPlace, SavingALoadedPlaceWritesOnlyWhatDiffersFromTheDefaults)
{
    const std::string position = std::to_string(kPlaceCell);
    const std::string full = "<ghostspawnplace position=\"" + position +
                             "\" minimum_buildings_type=\"quarry\" minimum_buildings_grade=\"2\""
                             " minimum_buildings_count=\"1\" minimum_level_task=\"1\" spawn_start_delay=\"5\""
                             " spawn_period=\"2.5\" ghosts_on_level_limit=\"4\" maximum_buildings_type=\"grove\""
                             " maximum_buildings_count=\"3\" maximumlevel_task=\"3\" spawn_ghost_limit=\"6\""
                             " target_type=\"market\" ghost_use_units_navigation_map=\"true\" sign_position=\"1 -2\""
                             " ghost_type=\"red\"/>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(full.c_str()));
    LevelObject* made = LevelObject::create(document.first_child());
    auto* loaded = dynamic_cast<GhostSpawnPlace*>(made);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->minimumBuildingCode, 2u * 16 + 516);
    EXPECT_EQ(loaded->maximumBuildingCode, 16u + 518);
    EXPECT_EQ(loaded->targetType, 515u);
    EXPECT_EQ(loaded->ghostKind, uint32_t(kGhostRed));
    EXPECT_EQ(loaded->countdownTimer, 8.0f);
    EXPECT_EQ(saved(*loaded), full);
    // The sign stands a column right and two rows up of the place.
    const GridPoint sign = LevelGrid::cellToScreen(cell(7, 10));
    EXPECT_EQ(loaded->mainSprite->x, sign.x - 16);
    EXPECT_EQ(loaded->mainSprite->y, sign.y - 25);
    loaded->release();

    // An unknown type leaves its condition off; "Purple" is no purple.
    ASSERT_TRUE(document.load_string(("<ghostspawnplace position=\"" + position +
                                      "\" minimum_buildings_type=\"palace\" minimum_buildings_count=\"2\""
                                      " ghost_type=\"Purple\" target_type=\"hut\"/>")
                                         .c_str()));
    made = LevelObject::create(document.first_child());
    auto* plain = dynamic_cast<GhostSpawnPlace*>(made);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->minimumBuildingCode, 0u);
    EXPECT_EQ(plain->minimumBuildingCount, 0u);
    EXPECT_EQ(plain->ghostKind, uint32_t(kGhostNormal));
    EXPECT_EQ(plain->targetType, 513u);
    EXPECT_EQ(saved(*plain), "<ghostspawnplace position=\"" + position + "\" target_type=\"hut\" ghost_type=\"normal\"/>");
    plain->release();
}

#endif

} // namespace
