// The arable field over the data set's pictures and balance: its farming
// year by grade from sowing to the mill, the plots each grade works, the
// joined field at the top grade, the mowing that counts as done without
// the farmer, and a cycle whose length comes from its animations alone.
#include "engine/core/Random.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "game/level/BuildingProblem.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelArableFarmer.h"
#include "tests/game/objects/ProductionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

constexpr uint32_t kCell = 290;

class Field : public testsupport::ProductionFixture<LevelArable> {
protected:
    Field() : ProductionFixture(2, 4) {}

    LevelArable* add(uint32_t grade) { return ProductionFixture::add(grade, false, kCell); }
    static const char* playing(const velmara::video::Sprite& sprite)
    {
        return sprite.animation != nullptr ? sprite.animation->name : "";
    }

    // One farming year from an idle field.
    struct Year {
        std::vector<uint32_t> states;
        std::set<std::string> farmerWork;
        int frames = 0;
        bool yielded = false;
        bool otherPlotsSeen = false;
    };
    Year runYear(LevelArable& field, int limit, uint32_t plotsWorked)
    {
        Year year;
        float last = 0.0f;
        for (; year.frames < limit && !field.hasStoredOutput(); ++year.frames) {
            step(field);
            if (year.states.empty() || year.states.back() != field.fieldState)
                year.states.push_back(field.fieldState);
            const char* work = playing(field.farmer->bodySprite);
            if (std::strncmp(work, "sows_", 5) == 0 || std::strncmp(work, "mow_", 4) == 0)
                year.farmerWork.insert(work);
            for (uint32_t k = plotsWorked; k < LevelArable::kPlotCount; ++k) {
                const ArablePlot& plot = field.plots[k];
                year.otherPlotsSeen = year.otherPlotsSeen || plot.wheat.alpha != 0 || plot.ripeWheat.alpha != 0;
            }
            if (!field.hasStoredOutput()) {
                // Each stage of the year holds its own fifth of the
                // progress, and the progress never goes back.
                const float band = 0.2f * float(field.fieldState == kFieldIdle ? 5 : field.fieldState);
                EXPECT_GE(field.actionProgress, last - 1e-6f) << "frame " << year.frames;
                EXPECT_LE(field.actionProgress, band + 0.2f + 1e-5f) << "state " << field.fieldState;
                last = field.actionProgress;
            }
        }
        year.yielded = field.hasStoredOutput();
        return year;
    }

};

// Sown, grown, ripened, mown, milled: the year runs through its stages in
// order, the farmer sows and mows the plots of the grade and no other plot
// shows wheat; the mill turns once with the donkey, and the year yields
// its record's food once.
TEST_F(Field, AYearSowsGrowsRipensMowsAndMillsThePlotsOfTheGrade)
{
    const std::set<std::string> work[] = {
        {"sows_left", "mow_left"},
        {"sows_left", "sows_right", "mow_left", "mow_right"},
        {"sows_left", "sows_right", "sows_left2", "mow_left", "mow_right", "mow_left2"},
    };
    for (uint32_t grade = 1; grade <= 3; ++grade) {
        SCOPED_TRACE("grade " + std::to_string(grade));
        level.clear();
        sounds.clear();
        LevelArable* field = add(grade);
        ASSERT_EQ(field->fieldState, uint32_t(kFieldIdle));
        const Year year = runYear(*field, int(120 / kFrame), grade);
        ASSERT_TRUE(year.yielded);
        const std::vector<uint32_t> order{kFieldSowing,  kFieldGrowing, kFieldRipening,
                                          kFieldMowing,  kFieldMilling, kFieldIdle};
        EXPECT_EQ(year.states, order);
        EXPECT_EQ(year.farmerWork, work[grade - 1]);
        EXPECT_FALSE(year.otherPlotsSeen);
        EXPECT_EQ(sounds.count("sound/arable_donkey.ogg"), 1);
        EXPECT_EQ(field->output[kResourceFood], g_balance.objects.arable.drop[grade - 1].yield[kResourceFood]);
        EXPECT_EQ(field->farmer->state, uint32_t(kFarmerResting));
        EXPECT_STREQ(playing(*field->mainSprite), "idle") << "the mill rests again";
    }
}

// At the top grade the plots join into one field: the first two grow its
// halves, and the ripe wheat shows the joined field's own frames.
TEST_F(Field, TheTopGradeJoinsThePlotsIntoOneField)
{
    LevelArable* field = add(4);
    field->setFieldState(kFieldGrowing);
    EXPECT_STREQ(playing(field->plots[0].wheat), "wheat31");
    EXPECT_STREQ(playing(field->plots[1].wheat), "wheat32");
    EXPECT_STREQ(playing(field->plots[0].wheatShadow), "wheat0");
    EXPECT_STREQ(playing(field->plots[1].wheatShadow), "wheat3");
    EXPECT_EQ(field->plots[2].wheat.alpha, 0);
    field->setFieldState(kFieldRipening);
    for (uint32_t k = 0; k < LevelArable::kPlotCount; ++k)
        EXPECT_EQ(field->plots[k].ripeWheat.frameIndex, 245u + k) << "plot " << k;
    for (int i = 0; i < 15; ++i)
        field->simulate(kFrame);
    EXPECT_EQ(field->plots[2].wheat.alpha, 0) << "the third plot's own wheat stays under the joined field";
    EXPECT_GT(field->plots[2].ripeWheat.alpha, 0);
}

// Mowing with the farmer called away counts as done: every ripe plot is
// gone and the progress stands at the mill's threshold.
TEST_F(Field, MowingWithTheFarmerOutOfHisRoundCountsAsDone)
{
    LevelArable* field = add(3);
    field->setFieldState(kFieldRipening);
    field->fieldState = kFieldMowing;
    field->farmer->state = kFarmerCalling;
    field->simulate(0.0f);
    EXPECT_EQ(field->fieldState, uint32_t(kFieldMowing));
    for (uint32_t k = 0; k < LevelArable::kPlotCount; ++k)
        EXPECT_EQ(field->plots[k].ripeWheat.alpha, 0) << "plot " << k;
    EXPECT_FLOAT_EQ(field->actionProgress, 0.8f);
}

// The year lasts as long as its animations: the time of the production
// records does not change it, their income sets the yield.
TEST_F(Field, TheRecordsTimeLeavesTheYearAsItIsTheirIncomeSetsTheYield)
{
    LevelArable* field = add(2);
    const Year first = runYear(*field, int(120 / kFrame), 2);
    ASSERT_TRUE(first.yielded);

    level.clear();
    g_balance.objects.arable.drop[1].rate = 1.0f / 1000.0f;
    g_balance.objects.arable.drop[1].yield[kResourceFood] = 33;
    velmara::math::setRandomSeed(20241211u);
    field = add(2);
    const Year second = runYear(*field, int(120 / kFrame), 2);
    ASSERT_TRUE(second.yielded);
    EXPECT_NEAR(second.frames, first.frames, 2);
    EXPECT_EQ(field->output[kResourceFood], 33u);
}

// A drought that is due holds the next year back; once its rain has come
// the year runs, and the one after the fix yields the encouragement.
TEST_F(Field, ADroughtHoldsTheYearUntilItsRainAndTheNextYearYieldsTheEncouragement)
{
    LevelArable* field = add(1);
    field->attachProblem(kProblemDrought);
    ASSERT_NE(field->problem, nullptr);
    field->problem->cyclesLeft = 0;
    for (int i = 0; i < 30; ++i)
        step(*field);
    EXPECT_EQ(field->fieldState, uint32_t(kFieldIdle)) << "no sowing under the drought";
    EXPECT_NE(field->problem->state, uint32_t(kProblemStateNone));
    field->problem->start();
    ASSERT_EQ(field->problem->state, uint32_t(kProblemStateFixing));
    const Year year = runYear(*field, int(120 / kFrame), 1);
    ASSERT_TRUE(year.yielded);
    const float encouragement = field->problem->encouragement;
    ASSERT_GT(encouragement, 1.0f);
    const uint32_t food = g_balance.objects.arable.drop[0].yield[kResourceFood];
    EXPECT_EQ(field->output[kResourceFood], uint32_t(float(food) * encouragement));
}

#endif

} // namespace
