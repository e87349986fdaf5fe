// The rock over the data set's balance: the one order it offers while it
// stands, the cracks its picture shows as the work goes on, and the single
// drop of its stone and its tablet piece when it breaks.
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelRock.h"
#include "tests/game/objects/SavedForm.h"
#include "tests/game/objects/ProductionFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

class Rock : public testsupport::ProductionFixture<LevelRock> {
protected:
    Rock() : ProductionFixture(0, 0) {}
};

// While the work runs the rock stays whole through the first quarter, fades
// into its cracks, then splits; broken it is rubble and offers nothing.
TEST_F(Rock, ItCracksAsTheWorkGoesOnAndBreaksIntoItsPieceOnce)
{
    LevelRock* rock = add(1, false, 200);
    ASSERT_EQ(rock->getActionMask(), 1u);
    EXPECT_EQ(rock->getActionDesc(1), &g_balance.objects.rock.destroy);
    rock->startAction(1);
    struct Stage {
        float progress;
        uint32_t current;
        uint32_t previous;
    };
    for (const Stage& stage : {Stage{0.1f, 0, 0}, Stage{0.27f, 0, 1}, Stage{0.5f, 1, 1}, Stage{0.8f, 2, 2}}) {
        rock->actionProgress = stage.progress;
        rock->refreshSprites();
        EXPECT_EQ(rock->mainFrames.current, stage.current) << "progress " << stage.progress;
        EXPECT_EQ(rock->mainFrames.previous, stage.previous) << "progress " << stage.progress;
    }
    rock->actionProgress = 0.27f;
    rock->refreshSprites();
    EXPECT_NEAR(rock->frameFade, (0.73f - 0.7f) / 0.05f, 1e-4f) << "whole, fading into its cracks";

    // Worked to the end: rubble, the record's stone and the first tablet
    // piece in its stored output, no order left.
    rock->actionProgress = 0.0f;
    const float rate = g_balance.objects.rock.destroy.rate;
    ASSERT_GT(rate, 0.0f);
    int frames = 0;
    while (!rock->progressAction(1, kFrame) && ++frames < 10000) {
    }
    rock->completeAction();
    EXPECT_NEAR(frames * kFrame, 1.0f / rate, 2 * kFrame);
    EXPECT_TRUE(rock->ruined);
    EXPECT_EQ(rock->mainFrames.current, 3u);
    EXPECT_EQ(rock->getActionMask(), 0u);
    EXPECT_EQ(rock->specialItem, LevelRock::kRewardItem);
    const uint32_t stone = g_balance.objects.rock.destroy.yield[kResourceRock];
    EXPECT_GT(stone, 0u);
    EXPECT_EQ(rock->output[kResourceRock], stone);

    // It all leaves as one drop.
    for (int i = 0; i < 120; ++i)
        level.stepObjects(kFrame);
    ASSERT_EQ(level.drops.size(), 1u);
    EXPECT_EQ(level.drops.front()->content.kind, LevelRock::kRewardItem);
    EXPECT_EQ(level.drops.front()->content.amounts[kResourceRock], stone);
    EXPECT_FALSE(rock->hasStoredOutput());
}

// The rock saves its type with the building's attributes and is read back
// broken as it was.
TEST_F(Rock, ABrokenRockSavesAndReadsBackBroken)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<building type='rock' position='45' destroyed='true'/>"));
    LevelObject* object = LevelObject::create(document.first_child());
    ASSERT_NE(object, nullptr);
    auto* rock = dynamic_cast<LevelRock*>(object);
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->ruined);
    EXPECT_EQ(rock->getActionMask(), 0u);
    EXPECT_EQ(testsupport::savedForm(*rock), "<building type=\"rock\" destroyed=\"true\" position=\"45\"/>");
    object->release();
}

#endif

} // namespace
