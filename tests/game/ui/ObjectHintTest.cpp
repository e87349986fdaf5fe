/*
 * Tests the object hint against a real level: its fade of 2 alpha per second each way, the object,
 * drop and point targets replacing one another, and its pulse. It also tests when the hint keeps a
 * target and when it drops one that is engaged, replaced or freed. The fixture points the level
 * and hint globals at its own members, around the scenario events, and clears both after each
 * test.
 */
#include "game/ui/ObjectHint.h"

#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

class Offering : public LevelObject {
public:
    explicit Offering(uint32_t cell) : LevelObject(cell, Footprint{1, 1}) {}
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    // The hint is given action 2 of this mask; the test that sets a running action bit uses 0x100.
    uint32_t getActionMask() const override { return 2 | 0x100; }
};

class Hint : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        g_level = &level;
        g_objectHint = &hint;
    }
    void TearDown() override
    {
        g_objectHint = nullptr;
        g_level = nullptr;
        deleteScenarioEvents();
    }

    Level level;
    ObjectHint hint;
};

TEST_F(Hint, FadesInAndOutOverHalfASecond)
{
    Offering* hut = new Offering(30);
    level.addObject(hut);
    hint.setTargetObject(hut, 2, 0.0f);
    EXPECT_TRUE(hint.active);
    // A fresh target starts at alpha 0, so nothing is drawn yet.
    EXPECT_FALSE(hint.isDrawn());
    hint.update(0.25f);
    // 0.25 s gives 0.5; another 0.3 s would give 1.1, which is clamped to 1.
    EXPECT_FLOAT_EQ(hint.alpha, 0.5f);
    hint.update(0.3f);
    EXPECT_FLOAT_EQ(hint.alpha, 1.0f);
    hint.hide();
    EXPECT_EQ(hint.targetObject, nullptr);
    // Hiding drops the target but keeps the action mask.
    EXPECT_EQ(hint.actionMask, 2u);
    hint.update(0.25f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.5f);
    EXPECT_TRUE(hint.isDrawn());
    hint.update(0.25f);
    // Another 0.25 s reaches 0, and the hint is no longer drawn.
    EXPECT_FALSE(hint.isDrawn());
}

TEST_F(Hint, ASetterReplacesTheOtherTargets)
{
    Offering* hut = new Offering(30);
    level.addObject(hut);
    DropContent content{};
    LevelDrop* drop = new LevelDrop(40, hut, content);
    level.drops.push_back(drop);
    hint.setTargetObject(hut, 2, 0.0f);
    // Each setter clears the other kinds of target and stores its own rotation.
    hint.setTargetDrop(drop, 1.0f);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_EQ(hint.targetDrop, drop);
    EXPECT_FLOAT_EQ(hint.rotation, 1.0f);
    hint.setTargetPoint(7, 9, 0.5f);
    EXPECT_EQ(hint.targetDrop, nullptr);
    EXPECT_EQ(hint.pointX, 7);
    EXPECT_EQ(hint.pointY, 9);
    level.drops.clear();
    drop->release();
}

TEST_F(Hint, EngagedTargetFadesButStays)
{
    Offering* hut = new Offering(30);
    level.addObject(hut);
    hint.setTargetObject(hut, 2, 0.0f);
    hint.update(1.0f);
    // A queued order on it: the job holds its own reference.
    level.jobs.emplace_back();
    // The job's extra reference keeps the hut alive; being engaged fades the hint but leaves the
    // target and the active flag in place.
    hut->addRef();
    level.jobs.back().target = hut;
    hint.update(0.25f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.5f);
    EXPECT_EQ(hint.targetObject, hut);
    EXPECT_TRUE(hint.active);
}

TEST_F(Hint, ForgetsATargetTornDownOrReplaced)
{
    Offering* hut = new Offering(30);
    level.addObject(hut);
    hint.setTargetObject(hut, 2, 0.0f);
    hint.update(1.0f);
    level.hintRestriction = true;
    hut->actionRunning = true;
    hut->actionBit = 0x100;
    // A running action bit from the mask makes the hint drop its target at once, reset alpha to 0
    // and lift the level's restriction.
    hint.update(0.01f);
    // Locked to an object on its way out, the player could pick nothing.
    EXPECT_FALSE(level.hintRestriction);
    EXPECT_FALSE(hint.active);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_EQ(hint.alpha, 0.0f);

    hut->actionRunning = false;
    hint.setTargetObject(hut, 2, 0.0f);
    hint.update(1.0f);
    hut->replaced = true;
    hint.update(0.01f);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_FALSE(hint.isDrawn());
}

TEST_F(Hint, ForgetsATargetTheLevelFreedWithoutReadingIt)
{
    Offering* hut = new Offering(30);
    level.addObject(hut);
    hint.setTargetObject(hut, 2, 0.0f);
    hint.update(1.0f);
    // The level takes the replaced object off the map and frees it within
    // its own frame; the hint only learns it at its next update.
    hut->replaced = true;
    // The object is freed inside stepObjects, so the hint has to notice without dereferencing it.
    level.stepObjects(0.0f);
    ASSERT_TRUE(level.objects.empty());
    hint.update(0.01f);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_FALSE(hint.active);
}

TEST_F(Hint, ForgetsADropTheLevelLetGo)
{
    DropContent content{};
    LevelDrop* drop = new LevelDrop(40, nullptr, content);
    level.drops.push_back(drop);
    hint.setTargetDrop(drop, 0.0f);
    EXPECT_EQ(hint.targetDrop, drop);
    level.drops.clear();
    // The drop leaves the level's list before its last release, so the next update finds it gone.
    drop->release();
    hint.update(0.1f);
    EXPECT_EQ(hint.targetDrop, nullptr);
    EXPECT_FALSE(hint.active);
}

TEST_F(Hint, PulsesWithAPeriodOfAThirdOfPi)
{
    hint.setTargetPoint(100, 200, 0.0f);
    hint.update(0.5f);
    const float scale = hint.sprite.scaleY;
    // After π/3 s the vertical scale repeats, and scaleX + 0.4 x scaleY stays at 1.4.
    hint.update(3.14159265f / 3.0f);
    EXPECT_NEAR(hint.sprite.scaleY, scale, 1e-4f);
    EXPECT_NEAR(hint.sprite.scaleX + hint.sprite.scaleY * 0.4f, 1.1f + 0.3f, 1e-4f);
}

} // namespace
