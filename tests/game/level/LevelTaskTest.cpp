// Level tasks: goal codes read from their elements, and the change flag and
// the sound when a goal is reached.
#include "game/level/LevelTask.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

using ruvo::LevelTask;

namespace {

LevelTask loadTask(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    LevelTask task;
    task.load(document.first_child());
    return task;
}

const char* kSound = "sound/level_task_complette.ogg";

} // namespace

TEST(LevelTask, GoalCodesOfEveryGroup)
{
    EXPECT_EQ(loadTask("<resource type='rock' count='30'/>").code, 257u);
    EXPECT_EQ(loadTask("<resource type='mana'/>").code, 261u);
    EXPECT_EQ(loadTask("<building type='quarry' grade='2' count='1'/>").code, 548u);
    EXPECT_EQ(loadTask("<building type='hut' grade='1'/>").code, 529u);
    EXPECT_EQ(loadTask("<building type='altar' grade='4'/>").code, 584u);
    EXPECT_EQ(loadTask("<building type='hut'/>").code, 0x201u);  // no grade
    EXPECT_EQ(loadTask("<quest type='ghosts'/>").code, 769u);
    EXPECT_EQ(loadTask("<quest type='repair_all_objects'/>").code, 782u);
    EXPECT_EQ(loadTask("<drop type='sandals'/>").code, 1025u);
    EXPECT_EQ(loadTask("<drop type='piece_4'/>").code, 1033u);

    const LevelTask task = loadTask("<resource type='wood' count='25'/>");
    EXPECT_EQ(task.count, 25u);
    EXPECT_EQ(task.progress, 0u);
    EXPECT_TRUE(task.changed);
}

TEST(LevelTask, UnknownNamesAndTypesGiveNoCode)
{
    EXPECT_EQ(loadTask("<resources type='rock' count='3'/>").code, 0u);
    EXPECT_EQ(loadTask("<resource type='Rock'/>").code, 0u);  // exact text
    EXPECT_EQ(loadTask("<building type='rock'/>").code, 0u);  // another group's type
    EXPECT_EQ(loadTask("<quest/>").code, 0u);
    const LevelTask task = loadTask("<quest type='nonsense' count='4'/>");
    EXPECT_EQ(task.code, 0u);
    EXPECT_EQ(task.count, 4u);
    EXPECT_EQ(loadTask("<drop type='sandals' count='x'/>").count, 0u);
}

TEST(LevelTask, ABuildingGradeBeyondItsFourBitsGivesNoCodeRatherThanAnotherGroups)
{
    // Grade 15 is the highest that keeps the code among the buildings.
    EXPECT_EQ(loadTask("<building type='altar' grade='15'/>").code, 0x2F8u);
    // Grade 16 on "hut" would write 0x301, the code of quest "ghosts".
    const LevelTask task = loadTask("<building type='hut' grade='16' count='2'/>");
    EXPECT_EQ(task.code, 0u);
    EXPECT_EQ(task.count, 2u);
    EXPECT_EQ(loadTask("<building type='grove' grade='99999'/>").code, 0u);
    EXPECT_EQ(loadTask("<building type='hut' grade='4294967295'/>").code, 0u);
    EXPECT_EQ(loadTask("<building type='hut' grade='99999999999'/>").code, 0u);
}

TEST(LevelTask, ReachingTheGoalPlaysItsSoundOnce)
{
    velmara::test::SoundRecorder sounds;
    LevelTask task;
    task.setCount(3);
    task.changed = false;

    task.setProgress(2);
    EXPECT_TRUE(task.changed);
    EXPECT_EQ(sounds.count(kSound), 0);

    task.setProgress(3);
    ASSERT_EQ(sounds.count(kSound), 1);
    EXPECT_EQ(sounds.last(kSound)->volume.load(), 1.0f);

    // The same value again changes nothing and plays nothing.
    task.changed = false;
    task.setProgress(3);
    EXPECT_FALSE(task.changed);
    task.setProgress(5);
    EXPECT_EQ(sounds.count(kSound), 1);

    // Dropping below the goal and reaching it again plays it again.
    task.setProgress(1);
    task.setProgress(4);
    EXPECT_EQ(sounds.count(kSound), 2);

    task.changed = false;
    task.setCount(3);
    EXPECT_FALSE(task.changed);
    task.setCount(10);
    EXPECT_TRUE(task.changed);
}
